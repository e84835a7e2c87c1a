#pragma once
// The file system of the machine the tests run on: the POSIX one on Linux, the Windows one in
// the Windows build (run under Wine), so a test on a real disk runs on both.
#ifdef _WIN32
#include "platform/windows/windows_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#endif

namespace qtv::test {

#ifdef _WIN32
using MachineFileSystem = WindowsFileSystem;
#else
using MachineFileSystem = PosixFileSystem;
#endif

}  // namespace qtv::test

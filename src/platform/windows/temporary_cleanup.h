#pragma once
// What an interruption removes on Windows beside the temporary files themselves
// (termination_cleanup.h): the folders that hold them (windows_file_system.h), after their files.
// A file deleted while a handle to it is open keeps its name until the handle closes (Wine, and
// Windows where a deletion does not take effect at once), and its folder cannot go before it:
// so the interruption closes the handles that files are still being written through, once it
// has deleted them. A handle is closed under a hold (TerminationHold) and forgotten there, so
// the interruption never closes one twice nor one that is closed already.
#include <windows.h>

#include <string>

#include "platform/termination_cleanup.h"

namespace qtv {

// The handle a registered temporary file is being written through.
void registerWritingHandle(const TerminationHold&, const std::string& path, HANDLE handle);
// Closes it (false with the system's error code when CloseHandle fails), forgetting it first.
bool closeWritingHandle(const TerminationHold&, const std::string& path, HANDLE handle);

// Adds an existing folder that holds temporary files, removed after them.
void registerTemporaryFolder(const TerminationHold&, const std::string& path);
// Removes it from the registry (after it was removed); unknown paths are ignored.
void forgetTemporaryFolder(const TerminationHold&, const std::string& path);

}  // namespace qtv

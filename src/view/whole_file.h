#pragma once
// A file whose whole content is at hand (a picture, the viewer's CSV), written as a history file
// is: into a temporary beside it, made durable, then put in its place.
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace qtv {

// Writes `content` (not empty) to `path` through a HistoryFile and putInPlace: the old file
// stays whole until the new one is durable, a replaced file's mode and owner are kept, a
// symbolic link is replaced (what it points to is never written), and a folder, FIFO or
// device at `path` is refused and left as it is. Throws FatalError naming the file; no
// temporary file is left behind.
void writeWholeFile(FileSystem& files, const std::string& path, std::string_view content);

}  // namespace qtv

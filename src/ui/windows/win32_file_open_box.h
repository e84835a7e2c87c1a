#pragma once
// The system's standard file-open box.
#include "platform/platform.h"

namespace qtv {

// The title, the one file type, the initial folder and the file name of the request; the folder
// of the chosen path must exist, the file need not. Paths of any length and any letters; the
// chosen path comes back with / between its parts, as the program forms every path (the
// system's calls take both).
class Win32FileOpenBox final : public FileOpenBox {
 public:
  std::optional<std::string> choose(const FileOpenRequest& request) override;
};

}  // namespace qtv

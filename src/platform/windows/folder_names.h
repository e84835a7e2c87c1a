#pragma once
// The names in a folder, as one listing shows them.
#include <optional>
#include <string>
#include <vector>

namespace qtv {

// The names of the entries of `folder` ("." and ".." left out); nothing when it cannot be
// listed.
std::optional<std::vector<std::string>> folderNames(const std::string& folder);

}  // namespace qtv

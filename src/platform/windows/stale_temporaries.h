#pragma once
// Our temporary files as a later run sees them (names: platform/temporary_name.h). One a
// process left behind when it was ended outright (Task Manager, a power cut) stays until a run
// removes it: a run removes those of dead processes of this host beside the files it writes,
// never one of a live process or of another host.
#include <string>
#include <vector>

#include "platform/temporary_name.h"

namespace qtv {

// This process, as its temporaries name it.
const TemporaryOwner& thisProcessOwner();

// Removes from `folder`, whose entries are `names` (folder_names.h), every temporary of ours
// whose process on this host is gone: a file, or a folder of them with its files. What it
// cannot remove is left as it is.
void removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);

}  // namespace qtv

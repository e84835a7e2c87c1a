#pragma once
// How many files the process may hold open. An extraction keeps many output files open at
// once, so it asks how many it may still open under the limit in force, beside the files the
// process already holds (the standard streams, what a shell or a parent left open to it).
#include <cstddef>

namespace qtv {

// Raises the soft limit of open files to the hard limit, where the system has such limits.
void raiseOpenFileLimit();

// The files the process may open now before it reaches the limit in force: the soft limit
// less the files it holds. SIZE_MAX without a limit.
std::size_t openFilesLeft();

}  // namespace qtv

// The process's reads kept beneath one folder, by the kernel (Landlock), for the rest of
// its life. It backs the check of nested names (nested_files.h), and holds where that
// check sees nothing: DASH opens its segments past io_open, an ffconcat list opens its
// files through demuxers of their own, and those open what they name in turn.
#pragma once

#include <string>

namespace media {

// Confines reading files and listing folders to `folder` (real and absolute) and below,
// besides what the process still reads from the system, and leaves writing alone, so
// that a strip can still be written anywhere. Call it before any thread starts: threads
// running already stay free. False where the kernel cannot confine.
bool ConfineReadsBeneath(const std::string &folder);

}  // namespace media

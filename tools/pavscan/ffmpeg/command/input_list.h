// The files that several inputs name: each file as given, and each folder's recordings and
// pictures, by their names.
#pragma once

#include <string>
#include <vector>

// The ends of the names a folder's recordings and pictures carry, in lower case; a name
// ends with one of them after a dot, in any case.
extern const char *const RecordingExtensions[];

struct ListedInput {
    std::string name;     // the file, or the folder that could not be listed
    std::string failure;  // empty, or why the folder gave no file: "cannot list: ..."
};

// Whether `name` is a folder (after links).
bool IsFolder(const std::string &name);

// Each name in `names` as it is, but a folder, which stands for the files in it (not in
// the folders beneath it) whose names end with one of RecordingExtensions, in the order of
// their names' bytes. Names that begin with a dot are left out, as ls leaves them, and so
// are pipes, sockets and devices, whose reads may wait for ever; a link goes in whatever it
// leads to but a folder, and is read as any name given is. A folder that cannot be listed,
// or that holds no such file, stands as itself, with a failure.
std::vector<ListedInput> ListInputs(const std::vector<std::string> &names);

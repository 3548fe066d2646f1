#pragma once

#include <filesystem>
#include <string>

namespace vq {

// Whether a name in the documents folder is one the client keeps its own data under: a database
// ("<id>.sqlite") with its "-wal", "-shm" and "-journal" files, a keyed archive ("<name>.archive")
// or a property list ("<name>.plist"), the name made of letters, digits, "_" and "-".
bool isClientFileName(const std::string& name);

// Where a download named `name` goes in `folder`: under that name, replacing an earlier download
// of it, unless the name is one of the client's own files or a folder holds it; then under the
// first free "<stem> (<n>)<extension>" name instead.
std::filesystem::path downloadPlace(const std::filesystem::path& folder, const std::string& name);

}

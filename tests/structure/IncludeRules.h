#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vqtest {

// One source file as the include checker sees it: its path from the repository root and its text.
struct SourceText {
    std::string path;
    std::string text;
};

// The .h and .cpp files under a folder, sorted, with paths from the folder's parent (the
// repository root for a top-level folder).
std::vector<SourceText> readSources(const std::filesystem::path& folder);

// One `#include "..."` that breaks the layer order, names no file of the tree, closes a cycle
// between the sub-folders of core/ or of platform/, or brings the test harness
// (platform/testing/) into the product.
struct IncludeFinding {
    std::string file;
    int line = 0;
    std::string include;
    std::string reason;
};

// Layers, lowest first: platform < core services (core/) < the kit (kit/) < the shell
// (shell/) < the features < the client (app/). A file includes its own layer and those below;
// a feature never includes another feature; the server includes only platform/ and server/.
// Includes resolve from the repository root, against the files given.
std::vector<IncludeFinding> checkIncludes(const std::vector<SourceText>& files);

// "file:line: #include "x": reason"
std::string describe(const IncludeFinding&);

}

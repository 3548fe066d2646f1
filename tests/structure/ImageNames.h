#pragma once

#include "tests/structure/IncludeRules.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vqtest {

// One image name the client's code asks the bundle for, and where the scan found it.
struct ImageRequest {
    std::string name;
    std::string where;
};

// The image names the sources ask for, read the way a reader follows them:
// - text and name constants handed to `imageWithName` or `bundleImageNamed`, joined with "+";
// - through helpers that pass one of their parameters on to such a call, any levels deep;
// - `std::to_string(i)` inside a counting `for` loop, once per value of the loop;
// - the `icon`/`image` columns of constant tables of `const char*` rows;
// - every `kImage...` text constant.
// Names built from data (a user's name for an avatar tile) are not names of the code and are left out.
std::vector<ImageRequest> imageRequests(const std::vector<SourceText>& files);

// The images shipped under a resources folder, found as the bundle finds them: "<name>@2x.png",
// "<name>@3x.png", "<name>.png" or "<name>.jpg", at the top or in any sub-folder.
class ImageShelf {
public:
    explicit ImageShelf(const std::filesystem::path& resources);
    bool has(const std::string& name) const;

private:
    std::set<std::string> m_files;
};

}

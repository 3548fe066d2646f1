#pragma once

#include <filesystem>

namespace platform::display {

// The person's pictures folder: what `xdg-user-dir PICTURES` names, else ~/Pictures (also when
// it names the home folder itself, as it does when no pictures folder is set up).
std::filesystem::path picturesFolder();

}

#pragma once

#include <string>

namespace vq {

// One entry of the mine grid: its icon, title, fixed identity (0 to 10) and red dot.
struct MineModel {
    MineModel(std::string icon, std::string title) : iconName(std::move(icon)), name(std::move(title)) {}

    std::string iconName;
    std::string name;
    unsigned moduleIndex = 0;
    bool isShowNode = false;
};

}

#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "kit/ColorHex.h"

#include <memory>
#include <string>

namespace vq {

// The design's colour texts of the family-activity rows are constants, so they always read.
inline platform::Color familyColor(const char* hex)
{
    return colorWithHexString(hex).value_or(platform::Color::black());
}

inline std::shared_ptr<platform::ui::Label> familyLabel(double fontSize, const char* hex, std::string text = {})
{
    auto label = platform::ui::Label::make(std::move(text), platform::Font::systemFont(fontSize));
    label->setTextColor(familyColor(hex));
    return label;
}

}

#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// Draws the default avatar: a square in one of 30 colours chosen by the name, with one or two of
// its characters in white.
class BgColorManager {
public:
    static BgColorManager& sharedBgColor();

    // The 30 colours as six-digit hexadecimal texts.
    const std::vector<std::string>& color() const { return m_color; }

    // The tile for a name (absent or empty: colour 0 without text), 100 x 100 points unless a
    // frame size is given, at the screen's scale.
    std::shared_ptr<const platform::Image> getBgImage(const std::optional<std::string>& name,
                                                      std::optional<platform::Size> superViewSize = std::nullopt) const;

    // Sum of the name's UTF-8 bytes modulo 30.
    std::size_t colorIndex(std::string_view name) const;
    // Shorter than 3 UTF-16 units: whole; with a character from U+4E01 to U+9FFE: the last two,
    // else the first two. Whole code points only: a pair next to the cut is kept entire.
    static std::string tileText(std::string_view name);
    // No character of the text lies in U+4E01 to U+9FFE.
    static bool isAlphabet(std::string_view text);

private:
    BgColorManager();

    std::shared_ptr<const platform::Image> drawImage(const std::string& text, platform::Color color,
                                                     platform::Size size) const;

    std::vector<std::string> m_color;
};

}

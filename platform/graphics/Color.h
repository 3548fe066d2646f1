#pragma once

#include <optional>
#include <string_view>

namespace platform {

// An RGBA colour, each component 0..1, not premultiplied.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static Color gray(double white, double a = 1) { return {white, white, white, a}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }

    // Hex text as the design states colours: optional "#" or "0X", then 3, 4, 6 or 8 hex digits
    // (RGB, RGBA, RRGGBB, RRGGBBAA), case-insensitive, blanks around ignored. nullopt otherwise.
    static std::optional<Color> fromHex(std::string_view);
    // The same, clear for unusable text: for literals in code.
    static Color hex(std::string_view text) { return fromHex(text).value_or(clear()); }

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    bool isClear() const { return alpha <= 0; }

    friend bool operator==(const Color&, const Color&) = default;
};

}

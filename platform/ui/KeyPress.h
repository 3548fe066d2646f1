#pragma once

#include <cstdint>

namespace platform::ui {

// A key of a hardware keyboard that does not only type (typing arrives as text): the named keys
// below by their X keysym, and any key held with Control or Alt by its own code (lower-case
// letters), with the modifiers held.
struct KeyPress {
    static constexpr std::uint32_t kBackspace = 0xff08;
    static constexpr std::uint32_t kTab = 0xff09;
    static constexpr std::uint32_t kReturn = 0xff0d;
    static constexpr std::uint32_t kEscape = 0xff1b;
    static constexpr std::uint32_t kHome = 0xff50;
    static constexpr std::uint32_t kLeft = 0xff51;
    static constexpr std::uint32_t kUp = 0xff52;
    static constexpr std::uint32_t kRight = 0xff53;
    static constexpr std::uint32_t kDown = 0xff54;
    static constexpr std::uint32_t kPageUp = 0xff55;
    static constexpr std::uint32_t kPageDown = 0xff56;
    static constexpr std::uint32_t kEnd = 0xff57;
    static constexpr std::uint32_t kDelete = 0xffff;

    // The X modifier masks.
    static constexpr unsigned kShift = 1;
    static constexpr unsigned kControl = 4;
    static constexpr unsigned kAlt = 8;

    std::uint32_t key = 0;
    unsigned modifiers = 0;

    bool shift() const { return modifiers & kShift; }
    bool control() const { return modifiers & kControl; }
    bool alt() const { return modifiers & kAlt; }
};

}

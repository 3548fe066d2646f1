/*
 * Holds the look of a message segment title, which callers read and replace through accessors.
 * Construction already applies the defaults, and calling setDefaultValues later discards whatever
 * was set since.
 */
#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace vq {

// The font and colour of a message segment title.
class AppearanceProperty {
public:
    AppearanceProperty() { setDefaultValues(); }

    const platform::Font& MessageSegmentTitleFont() const { return m_messageSegmentTitleFont; }
    void setMessageSegmentTitleFont(platform::Font font) { m_messageSegmentTitleFont = std::move(font); }
    const platform::Color& MessageSegmentTitleColor() const { return m_messageSegmentTitleColor; }
    void setMessageSegmentTitleColor(platform::Color color) { m_messageSegmentTitleColor = color; }

    // System font 24, white.
    void setDefaultValues();

private:
    // The constructor body assigns both fields again through setDefaultValues, so a changed
    // default has to be changed there too.
    platform::Font m_messageSegmentTitleFont = platform::Font::systemFont(24);
    platform::Color m_messageSegmentTitleColor = platform::Color::white();
};

}

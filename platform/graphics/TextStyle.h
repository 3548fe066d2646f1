#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };

// How a block of text is laid out and painted.
struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int numberOfLines = 0; // 0: no limit
    double lineSpacing = 0; // extra points between lines
};

}

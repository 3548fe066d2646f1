#pragma once

#include "platform/graphics/DrawingHandles.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// Wraps a layout's text between any two characters, as character wrapping does, but keeps the
// Chinese line-breaking rules where punctuation meets its neighbours: no line starts with closing
// punctuation ("。" "，" "、" "」" "）") and none ends with opening punctuation ("「" "（"). The rules
// come from Pango's line breaking for Chinese over the whole paragraph. A run held together that
// is wider than the layout breaks wherever it must, as a word too long for a line does. Call once
// the layout's text, attributes and width are set.
void wrapByCharacters(PangoLayout*);

// Lines are filled one after another, so laying out only a beginning of a long text gives the
// whole text's first lines: all but the last `kUnsettledLines`, which may change with what
// follows the cut. That holds when the beginning is well-formed UTF-8 and its last paragraph
// already fixes the paragraph's direction and script (a letter of a left-to-right script) and
// holds nothing laid out by what comes after it (right-to-left letters and numbers, direction
// controls, scripts broken with a dictionary). The cut must fall between user-perceived
// characters.
constexpr int kUnsettledLines = 2;
bool beginningLaysOutAsWhole(std::string_view beginning);

// A text laid out in pieces, each from the start of one of its lines, has the lines of the text
// laid out whole when each piece is a beginning of the rest of the text as above, its cut and the
// start of the next piece are in no paragraph with a character laid out by what follows it, and
// each piece (but the first) starts at a line that lays out alone: one that starts with a letter
// of a script of its own, which no rule of breaking, joining or script looks behind.
struct ByteRange {
    std::size_t start;
    std::size_t end;
};
// The paragraphs (with their line breaks, in order) that hold such characters; all of the text
// when it is not well-formed UTF-8.
std::vector<ByteRange> paragraphsLaidOutWithWhatFollows(std::string_view text);
bool lineLaysOutAlone(std::string_view text, std::size_t byte);

}

#pragma once

#include "platform/graphics/DrawingHandles.h"

namespace platform {

// Wraps a layout's text between any two characters, as character wrapping does, but keeps the
// Chinese line-breaking rules where punctuation meets its neighbours: no line starts with closing
// punctuation ("。" "，" "、" "」" "）") and none ends with opening punctuation ("「" "（"). The rules
// come from Pango's line breaking for Chinese over the whole paragraph. Call once the layout's
// text and attributes are set.
void wrapByCharacters(PangoLayout*);

}

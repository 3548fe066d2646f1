#pragma once

#include "platform/graphics/AttributedText.h"
#include "platform/graphics/DrawingHandles.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextStyle.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A Pango layout of styled text, shared by measuring and painting so both agree. Lines past the
// style's limit (or past `maxHeight`, keeping at least one) are neither counted nor painted; a
// line whose box ends past `maxHeight` still fits when the glyphs of the lines up to it span
// no more than that.
class TextLayout {
public:
    // A layout from the calling thread's cache of recent layouts: a label is measured and then
    // painted with the same text, style and width, and lists repaint the same rows.
    static std::shared_ptr<const TextLayout> make(const AttributedText&, const TextStyle&, double width,
        double maxHeight = -1, double alpha = 1);

    TextLayout(const AttributedText&, const TextStyle&, double width, double maxHeight = -1, double alpha = 1);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    Size size() const { return m_size; }
    int lineCount() const { return m_visibleLines; }
    // Where the visible lines' glyphs are, in layout coordinates.
    Rect inkExtents() const { return m_ink; }
    // Characters no font could show (drawn as boxes).
    int unknownGlyphCount() const;

    // Paints the visible lines with their top-left at `origin`, in the cairo source colour
    // except where a run sets its own colour.
    void paint(cairo_t*, Point origin) const;
    // The byte offset in the text of the character under the point (layout coordinates, top-left
    // of the text at 0, 0); none where no line's text is.
    std::optional<std::size_t> byteIndexAt(Point) const;
    // The caret before the character at the byte offset (at the text's end: after the last one),
    // in layout coordinates: the line's height, no width.
    Rect caretAt(std::size_t byteIndex) const;
    // The caret position nearest the point (layout coordinates), as a click places it: before
    // or after the character under it, at a line's end right of it, on the first or last line
    // above or below the text. A byte offset.
    std::size_t caretIndexAt(Point) const;
    // The byte offsets where the line holding the caret at `byteIndex` begins and ends (before
    // its line break). A caret where a long line wraps stands at the start of the next line.
    std::pair<std::size_t, std::size_t> lineAround(std::size_t byteIndex) const;
    // What the bytes from `begin` to `end` cover on each visible line (a selection's highlight).
    std::vector<Rect> rangeRects(std::size_t begin, std::size_t end) const;

    // The Pango family list for a family: the family, then the system's for what it lacks.
    static std::string familiesOf(const std::string& family);
    // A Pango description of a font: family, absolute size in points, weight.
    static PangoFontDescription* describe(const Font&);
    // The Pango context of the calling thread, set up for unhinted, unrounded layout.
    static PangoContext* context();
    // A new context set up as context() on a font map of its own, for layouts made on one thread
    // and used on another: no other thread touches their fonts. The caller owns it.
    static PangoContext* privateContext();
    // A new Pango layout on that context holding `text` in `font` and nothing else, for views
    // that lay out text of their own; the caller owns it (g_object_unref).
    static PangoLayout* bareLayout(const std::string& text, const Font& font);
    // Lays out a line of Han, Latin and digits in each font on the calling thread. The font files,
    // their faces and the font configuration are shared by every thread's context, so doing this
    // on a worker at launch spares the first screen the loading (tens of milliseconds a face).
    static void loadFaces(const std::vector<Font>& fonts);

private:
    void limitLines(double maxHeight, int maxLines);

    PangoLayout* m_layout = nullptr;
    int m_visibleLines = 0;
    Size m_size;
    Rect m_ink;
};

}

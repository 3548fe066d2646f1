#include "platform/graphics/TextLayout.h"

#include "platform/foundation/RecentlyUsed.h"
#include "platform/graphics/LineBreaking.h"
#include "platform/graphics/PangoUnits.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>

namespace platform {

namespace {

struct ContextDeleter {
    void operator()(PangoContext* c) const { g_object_unref(c); }
};

Rect spanning(const Rect& a, const Rect& b)
{
    const double left = std::min(a.minX(), b.minX()), top = std::min(a.minY(), b.minY());
    return {left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top};
}

guint16 channel(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

// Byte offset in UTF-8 `text` of the UTF-16 offset `units` (clamped to the end).
size_t byteOffset(const std::string& text, size_t units)
{
    size_t i = 0;
    size_t counted = 0;
    while (i < text.size() && counted < units) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        counted += len == 4 ? 2 : 1;
        i = std::min(text.size(), i + len);
    }
    return i;
}

PangoAlignment alignmentOf(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::Right:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

PangoEllipsizeMode ellipsisOf(LineBreakMode m)
{
    switch (m) {
    case LineBreakMode::TruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncatingTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

void addRunAttributes(PangoAttrList* list, const AttributedText& text, double alpha)
{
    for (const TextRun& run : text.runs) {
        const auto start = static_cast<guint>(byteOffset(text.text, run.location));
        const auto end = static_cast<guint>(byteOffset(text.text, run.location + run.length));
        if (start >= end)
            continue;
        auto add = [&](PangoAttribute* attr) {
            attr->start_index = start;
            attr->end_index = end;
            pango_attr_list_insert(list, attr);
        };
        if (run.font) {
            PangoFontDescription* desc = TextLayout::describe(*run.font);
            add(pango_attr_font_desc_new(desc));
            pango_font_description_free(desc);
        }
        if (run.color) {
            add(pango_attr_foreground_new(channel(run.color->red), channel(run.color->green), channel(run.color->blue)));
            add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(run.color->alpha * alpha))));
        }
        if (run.underline)
            add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
}

struct LayoutKey {
    AttributedText text;
    Font font;
    TextAlignment alignment;
    LineBreakMode lineBreakMode;
    int numberOfLines;
    double lineSpacing;
    double colorAlpha;
    double width;
    double maxHeight;
    double alpha;

    friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const
    {
        size_t h = std::hash<std::string>()(k.text.text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<double>()(k.font.pointSize()));
        mix(std::hash<double>()(k.width));
        mix(static_cast<size_t>(k.numberOfLines));
        mix(k.text.runs.size());
        return h;
    }
};

}

std::shared_ptr<const TextLayout> TextLayout::make(const AttributedText& text, const TextStyle& style, double width,
    double maxHeight, double alpha)
{
    // Least recently used layouts of this thread.
    thread_local RecentlyUsed<LayoutKey, std::shared_ptr<const TextLayout>, LayoutKeyHash> cache(256);
    LayoutKey key{text, style.font, style.alignment, style.lineBreakMode, style.numberOfLines, style.lineSpacing,
        alpha < 1 ? style.color.alpha : 1, width, maxHeight, alpha};
    if (const auto* layout = cache.find(key))
        return *layout;
    auto layout = std::make_shared<const TextLayout>(text, style, width, maxHeight, alpha);
    cache.insert(std::move(key), layout);
    return layout;
}

namespace {

PangoContext* unhintedContext(PangoFontMap* map)
{
    PangoContext* c = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(c, FALSE);
    return c;
}

}

PangoContext* TextLayout::context()
{
    thread_local std::unique_ptr<PangoContext, ContextDeleter> context(unhintedContext(pango_cairo_font_map_get_default()));
    return context.get();
}

PangoContext* TextLayout::privateContext()
{
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* c = unhintedContext(map);
    g_object_unref(map);
    return c;
}

void TextLayout::loadFaces(const std::vector<Font>& fonts)
{
    for (const auto& font : fonts) {
        PangoLayout* layout = bareLayout("家园 Aa 123", font);
        int width = 0;
        int height = 0;
        pango_layout_get_size(layout, &width, &height);
        g_object_unref(layout);
    }
}

std::string TextLayout::familiesOf(const std::string& family)
{
    // The texts are Chinese. Han characters in a family without them would otherwise fall back to
    // the CJK collection's Japanese face (other glyph forms, and one more face to load); naming
    // the system family after it is cheaper than tagging the text's language, which slows
    // shaping by a third.
    return family == Font::kSystemFamily ? family : family + "," + Font::kSystemFamily;
}

PangoLayout* TextLayout::bareLayout(const std::string& text, const Font& font)
{
    PangoLayout* layout = pango_layout_new(context());
    PangoFontDescription* description = describe(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

PangoFontDescription* TextLayout::describe(const Font& font)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, familiesOf(font.family()).c_str());
    pango_font_description_set_absolute_size(desc, std::max(1.0, font.pointSize()) * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    return desc;
}

TextLayout::TextLayout(const AttributedText& text, const TextStyle& style, double width, double maxHeight, double alpha)
    : m_layout(pango_layout_new(context()))
{
    if (text.text.empty())
        return;

    PangoFontDescription* desc = describe(style.font);
    pango_layout_set_font_description(m_layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(m_layout, text.text.data(), static_cast<int>(text.text.size()));
    pango_layout_set_spacing(m_layout, toPango(style.lineSpacing));
    pango_layout_set_alignment(m_layout, alignmentOf(style.alignment));
    pango_layout_set_justify(m_layout, style.alignment == TextAlignment::Justified);

    if (std::isfinite(width) && width >= 0) {
        // Rounded up, so text drawn in exactly its measured width does not wrap again.
        pango_layout_set_width(m_layout, static_cast<int>(std::ceil(std::min(width, 1e6) * PANGO_SCALE)));
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        if (style.numberOfLines > 0) {
            pango_layout_set_ellipsize(m_layout, ellipsisOf(style.lineBreakMode));
            pango_layout_set_height(m_layout, -style.numberOfLines);
        }
    }

    PangoAttrList* attrs = pango_attr_list_new();
    if (alpha < 1)
        pango_attr_list_insert(attrs, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(style.color.alpha * alpha))));
    addRunAttributes(attrs, text, alpha);
    pango_layout_set_attributes(m_layout, attrs);
    pango_attr_list_unref(attrs);
    if (std::isfinite(width) && width >= 0 && style.lineBreakMode == LineBreakMode::CharWrap)
        wrapByCharacters(m_layout);

    limitLines(maxHeight, style.numberOfLines);
}

std::optional<std::size_t> TextLayout::byteIndexAt(Point point) const
{
    int index = 0;
    int trailing = 0;
    if (!pango_layout_xy_to_index(m_layout, static_cast<int>(point.x * PANGO_SCALE), static_cast<int>(point.y * PANGO_SCALE),
            &index, &trailing))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

std::size_t TextLayout::caretIndexAt(Point point) const
{
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(m_layout, static_cast<int>(point.x * PANGO_SCALE), static_cast<int>(point.y * PANGO_SCALE), &index, &trailing);
    const char* text = pango_layout_get_text(m_layout);
    // Past the middle of a character the caret goes after it.
    std::size_t at = static_cast<std::size_t>(g_utf8_offset_to_pointer(text + index, trailing) - text);
    const auto [lineStart, lineEnd] = lineAround(static_cast<std::size_t>(index));
    return std::clamp(at, lineStart, lineEnd);
}

std::pair<std::size_t, std::size_t> TextLayout::lineAround(std::size_t byteIndex) const
{
    const int index = static_cast<int>(std::min<std::size_t>(byteIndex, std::strlen(pango_layout_get_text(m_layout))));
    int line = 0;
    int x = 0;
    pango_layout_index_to_line_x(m_layout, index, false, &line, &x);
    const PangoLayoutLine* laid = pango_layout_get_line_readonly(m_layout, line);
    if (!laid)
        return {byteIndex, byteIndex};
    const auto start = static_cast<std::size_t>(laid->start_index);
    auto end = start + static_cast<std::size_t>(laid->length);
    // A line that wraps at a space ends before it: after it is the next line's start.
    const PangoLayoutLine* next = pango_layout_get_line_readonly(m_layout, line + 1);
    if (next && static_cast<std::size_t>(next->start_index) == end && end > start) {
        const char* text = pango_layout_get_text(m_layout);
        const char* last = g_utf8_prev_char(text + end);
        if (g_unichar_isspace(g_utf8_get_char(last)))
            end = static_cast<std::size_t>(last - text);
    }
    return {start, end};
}

Rect TextLayout::caretAt(std::size_t byteIndex) const
{
    PangoRectangle strong;
    const int index = static_cast<int>(std::min<std::size_t>(byteIndex, std::strlen(pango_layout_get_text(m_layout))));
    pango_layout_get_cursor_pos(m_layout, index, &strong, nullptr);
    return {fromPango(strong.x), fromPango(strong.y), 0, fromPango(strong.height)};
}

std::vector<Rect> TextLayout::rangeRects(std::size_t begin, std::size_t end) const
{
    std::vector<Rect> rects;
    if (m_visibleLines == 0 || begin >= end)
        return rects;
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    int line = 0;
    do {
        PangoLayoutLine* laid = pango_layout_iter_get_line_readonly(iter);
        const std::size_t lineStart = static_cast<std::size_t>(laid->start_index);
        const std::size_t lineEnd = lineStart + static_cast<std::size_t>(laid->length);
        if (lineEnd < begin || lineStart > end)
            continue;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(laid, static_cast<int>(std::max(begin, lineStart)), static_cast<int>(std::min(end, lineEnd)),
            &ranges, &count);
        for (int i = 0; i < count; ++i) {
            const double left = fromPango(ranges[2 * i]);
            const double right = fromPango(ranges[2 * i + 1]);
            if (right > left)
                rects.push_back({left, fromPango(logical.y), right - left, fromPango(logical.height)});
        }
        g_free(ranges);
    } while (++line < m_visibleLines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return rects;
}

TextLayout::~TextLayout()
{
    g_object_unref(m_layout);
}

int TextLayout::unknownGlyphCount() const
{
    return pango_layout_get_unknown_glyphs_count(m_layout);
}

void TextLayout::limitLines(double maxHeight, int maxLines)
{
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    double width = 0;
    double bottom = 0;
    int lines = 0;
    Rect inked;
    do {
        PangoRectangle ink;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, &ink, &logical);
        const double lineBottom = fromPango(logical.y + logical.height);
        // A line without glyphs counts by its box.
        const Rect glyphs = ink.width > 0 && ink.height > 0 ? Rect{fromPango(ink.x), fromPango(ink.y), fromPango(ink.width), fromPango(ink.height)}
                                                          : Rect{fromPango(logical.x), fromPango(logical.y), 0, fromPango(logical.height)};
        const Rect withLine = lines == 0 ? glyphs : spanning(inked, glyphs);
        // Lines a little taller than the height still fit when their glyphs do (the CJK font's
        // lines are taller than the phone's at the same size).
        const bool fits = lineBottom <= maxHeight || withLine.height() <= maxHeight;
        if (lines > 0 && ((maxLines > 0 && lines >= maxLines) || (maxHeight >= 0 && !fits)))
            break;
        inked = withLine;
        width = std::max(width, fromPango(logical.width));
        bottom = lineBottom;
        ++lines;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    m_visibleLines = lines;
    m_size = {width, bottom};
    m_ink = inked;
}

void TextLayout::paint(cairo_t* cr, Point origin) const
{
    if (m_visibleLines == 0)
        return;
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    int line = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        cairo_move_to(cr, origin.x + fromPango(logical.x), origin.y + fromPango(pango_layout_iter_get_baseline(iter)));
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    } while (++line < m_visibleLines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

}

// GCC says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VQ_ADDRESS_SANITIZER)
// Fontconfig keeps its pattern caches until exit on purpose, and the browser's script engine its
// garbage-collected heap (never collected at exit); they are not our leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\n";
}
#endif

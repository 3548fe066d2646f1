#include "kit/ZKTextTypesetter.h"

#include "platform/foundation/Graphemes.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/TextLayout.h"

namespace vq {

namespace {

constexpr double kFontSize = 15;
// Each emotion's space is widened to this box, sitting on the baseline.
constexpr double kEmotionWidth = 19;
constexpr double kEmotionAscent = 15;

using platform::fromPango;

const PangoFontDescription* postFont()
{
    thread_local PangoFontDescription* font = [] {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, platform::TextLayout::familiesOf(ZKTextView::kFontFamily).c_str());
        pango_font_description_set_absolute_size(description, kFontSize * PANGO_SCALE);
        return description;
    }();
    return font;
}

std::size_t lineStartByte(const ZKTextView::Line& line)
{
    return line.byte;
}

// Moves the first `count` lines of `piece` (a typeset of one piece), with its piece and layout, to
// the end of `typeset`; adds their ink to `reach` when one is given.
void keepLines(ZKTextView::Typeset& typeset, ZKTextView::Typeset& piece, std::size_t count, ZKTextView::Typeset::InkReach* reach,
    const std::string& text, const std::vector<ZKTextView::EmotionRun>& emotions)
{
    if (reach)
        for (std::size_t i = 0; i < count; ++i)
            reach->take(piece.glyphsOf(i, text, emotions));
    const std::size_t pieceIndex = typeset.pieces.size();
    auto stretch = piece.pieces.front();
    stretch.firstLine = typeset.lines.size();
    typeset.pieces.push_back(stretch);
    for (std::size_t i = 0; i < count; ++i) {
        typeset.lines.push_back(piece.lines[i]);
        typeset.lines.back().piece = pieceIndex;
    }
    if (PangoLayout* layout = piece.takeLayout(0))
        typeset.keepLayoutIfRoom(pieceIndex, layout);
}

// The end of the last paragraph (its line break included) within the first `limit` bytes; 0 for none.
std::size_t lastParagraphEnd(std::string_view text, std::size_t limit)
{
    for (std::size_t end = std::min(limit, text.size()); end > 0; --end) {
        const char last = text[end - 1];
        if (last == '\n' || (last == '\r' && (end == text.size() || text[end] != '\n')))
            return end;
        if (end >= 3 && text.substr(end - 3, 3) == "\u2029")
            return end;
    }
    return 0;
}

// A cut into `text` at or before `bytes`, between user-perceived characters when one ends there,
// and never inside a character: a cluster of thousands of marks still makes progress.
std::size_t pieceEnd(std::string_view text, std::size_t bytes)
{
    std::size_t cut = platform::graphemes::boundaryAtOrBefore(text, bytes);
    if (cut > 0)
        return cut;
    cut = std::min(bytes, text.size());
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        ++cut;
    return cut;
}

}

// Lays out `piece`, the part of the laid-out text from UTF-16 unit `unitBase`, wrapped at `width`
// (Pango units). `emotions` are those of the whole text.
PangoLayout* newPieceLayout(PangoContext* context, int width, std::string_view piece, std::size_t unitBase,
    const std::vector<ZKTextView::EmotionRun>& emotions)
{
    PangoLayout* layout = pango_layout_new(context ? context : platform::TextLayout::context());
    pango_layout_set_font_description(layout, postFont());
    pango_layout_set_text(layout, piece.data(), static_cast<int>(piece.size()));
    const std::size_t units = platform::utf16::length(piece);
    PangoAttrList* attributes = pango_attr_list_new();
    PangoRectangle box{0, -static_cast<int>(kEmotionAscent * PANGO_SCALE), static_cast<int>(kEmotionWidth * PANGO_SCALE),
        static_cast<int>(kEmotionAscent * PANGO_SCALE)};
    platform::utf16::ByteOffsets bytes(piece);
    for (const auto& emotion : emotions) {
        if (emotion.range.location < unitBase || emotion.range.end() > unitBase + units)
            continue;
        const auto start = bytes.at(emotion.range.location - unitBase);
        const auto end = bytes.at(emotion.range.end() - unitBase);
        if (start >= end)
            continue;
        PangoAttribute* shape = pango_attr_shape_new(&box, &box);
        shape->start_index = static_cast<guint>(start);
        shape->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attributes, shape);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_width(layout, width);
    platform::wrapByCharacters(layout);
    return layout;
}

// Lays out `piece`, the part of the laid-out text from byte `byteBase` (UTF-16 unit `unitBase`),
// as the typeset's next piece, and appends its lines. `emotions` are those of the whole text.
void layOutPiece(ZKTextView::Typeset& typeset, std::string_view piece, std::size_t byteBase, std::size_t unitBase,
    const std::vector<ZKTextView::EmotionRun>& emotions)
{
    PangoLayout* layout = newPieceLayout(typeset.context, typeset.width, piece, unitBase, emotions);
    const std::size_t pieceIndex = typeset.pieces.size();
    auto& lines = typeset.lines;
    const std::size_t first = lines.size();
    typeset.pieces.push_back({byteBase, piece.size(), unitBase, first});
    typeset.keepLayout(pieceIndex, layout);
    // Each line's start in UTF-16 units counts on from the previous line's: linear in the text.
    std::size_t byte = 0;
    std::size_t start = unitBase;
    for (GSList* item = pango_layout_get_lines_readonly(layout); item; item = item->next) {
        auto* line = static_cast<PangoLayoutLine*>(item->data);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        const auto lineByte = std::min(static_cast<std::size_t>(std::max(0, line->start_index)), piece.size());
        if (lineByte > byte) {
            start += platform::utf16::length(piece.substr(byte, lineByte - byte));
            byte = lineByte;
        }
        const std::size_t lineEnd = byteBase + static_cast<std::size_t>(std::max(0, line->start_index + line->length));
        lines.push_back({{start, 0}, fromPango(logical.width), fromPango(logical.height), byteBase + lineByte, lineEnd, pieceIndex});
    }
    // A closing line break opens no further line.
    if (lines.size() > first + 1 && lines.back().byteEnd == lines.back().byte)
        lines.pop_back();
    // A line runs to where the next begins, its line break included.
    start += platform::utf16::length(piece.substr(byte));
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::size_t end = i + 1 < lines.size() ? lines[i + 1].range.location : start;
        lines[i].range.length = end - lines[i].range.location;
    }
}

void PieceTypesetter::layOutNextPiece()
{
    constexpr std::size_t kLongestTry = 4; // pieces
    constexpr auto kUnsettled = static_cast<std::size_t>(platform::kUnsettledLines);
    const std::size_t pieceBytes = m_pieceBytes;
    const std::string_view rest = std::string_view(m_text).substr(m_byte);
    std::unique_ptr<ZKTextView::Typeset> trial;
    std::size_t kept = 0;
    for (std::size_t bytes = pieceBytes; bytes <= kLongestTry * pieceBytes && bytes < rest.size() && kept == 0; bytes *= 2) {
        const std::string_view piece = rest.substr(0, pieceEnd(rest, bytes));
        if (unprovenAt(m_byte + piece.size()) || !platform::beginningLaysOutAsWhole(piece))
            continue;
        trial = fresh();
        layOutPiece(*trial, piece, m_byte, m_unit, m_emotions);
        // The first unsettled line starts where the last settled one ends.
        kept = trial->lines.size() > kUnsettled ? trial->lines.size() - kUnsettled : 0;
        while (kept > 0 && (unprovenAt(lineStartByte(trial->lines[kept])) || !platform::lineLaysOutAlone(m_text, lineStartByte(trial->lines[kept]))))
            --kept;
    }
    std::size_t next = 0;
    if (kept > 0) {
        next = lineStartByte(trial->lines[kept]);
        m_unit = trial->lines[kept].range.location;
    } else if (const std::size_t end = lastParagraphEnd(rest, 2 * pieceBytes); end > 0) {
        trial = fresh();
        layOutPiece(*trial, rest.substr(0, end), m_byte, m_unit, m_emotions);
        kept = trial->lines.size();
        next = m_byte + end;
        m_unit = trial->lines.back().range.end();
    } else {
        const std::string_view piece = rest.substr(0, pieceEnd(rest, pieceBytes));
        trial = fresh();
        layOutPiece(*trial, piece, m_byte, m_unit, m_emotions);
        kept = trial->lines.size() > kUnsettled ? trial->lines.size() - kUnsettled : trial->lines.size();
        next = kept < trial->lines.size() ? lineStartByte(trial->lines[kept]) : m_byte + piece.size();
        // A layout that changed the text (not well-formed) places its lines elsewhere: cut at the piece's end.
        if (next <= m_byte || next > m_byte + piece.size()) {
            kept = trial->lines.size();
            next = m_byte + piece.size();
        }
        m_unit = kept < trial->lines.size() ? trial->lines[kept].range.location : trial->lines.back().range.end();
    }
    keepLines(*m_typeset, *trial, kept, &m_reach, m_text, m_emotions);
    m_byte = next;
}

bool PieceTypesetter::layOutThrough(std::size_t wanted)
{
    while (!m_whole && m_typeset->lines.size() < wanted) {
        if (m_inPieces && m_text.size() - m_byte > 2 * m_pieceBytes) {
            layOutNextPiece();
            continue;
        }
        auto last = fresh();
        layOutPiece(*last, std::string_view(m_text).substr(m_byte), m_byte, m_unit, m_emotions);
        keepLines(*m_typeset, *last, last->lines.size(), m_inPieces ? &m_reach : nullptr, m_text, m_emotions);
        m_whole = true;
    }
    return m_whole;
}

std::shared_ptr<ZKTextView::Typeset> PieceTypesetter::snapshot() const
{
    auto copy = std::make_shared<ZKTextView::Typeset>();
    copy->width = m_width;
    copy->pieces = m_typeset->pieces;
    copy->lines = m_typeset->lines;
    copy->whole = false;
    if (m_inPieces)
        copy->setInkReach(m_reach);
    return copy;
}

std::shared_ptr<ZKTextView::Typeset> PieceTypesetter::finish()
{
    m_typeset->whole = m_whole;
    if (m_inPieces)
        m_typeset->setInkReach(m_reach);
    return m_typeset;
}

// The lines of `text` laid out in pieces: all of them, or at least the first `wanted`.
std::shared_ptr<ZKTextView::Typeset> typesetPieces(const std::string& text, const std::vector<ZKTextView::EmotionRun>& emotions,
    int width, std::size_t wanted)
{
    PieceTypesetter typesetter(text, emotions, width);
    typesetter.layOutThrough(wanted);
    return typesetter.finish();
}

}

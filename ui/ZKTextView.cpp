#include "ui/ZKTextView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Graphemes.h"
#include "platform/foundation/RecentlyUsed.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/LineBreaking.h"
#include "platform/graphics/PangoUnits.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "ui/ImageNamed.h"
#include "ui/RangeList.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace vq {

namespace {

using platform::Range;

constexpr const char* kEmotionPattern = R"(\[em:(\d+):\])";
constexpr double kFontSize = 15;
// Each emotion's space is widened to this box, sitting on the baseline.
constexpr double kEmotionWidth = 19;
constexpr double kEmotionAscent = 15;
// The first baseline lies this far below the top.
constexpr double kFirstBaseline = 15;
constexpr double kImageSide = 15;
constexpr double kImageInset = 2;
constexpr double kImageRise = 12;
constexpr double kFlashSeconds = 0.3;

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

struct EmotionCodes {
    std::vector<Range> ranges;
    std::vector<std::string> names;
};

// Each emotion code of the text, with its name, in one match over it: a feed measures a thousand
// posts, and compiling the pattern for each cost as much as a fifth of laying the post out.
EmotionCodes emotionCodesOf(const std::string& text)
{
    static const auto pattern = platform::Regex::compile(kEmotionPattern, {.caseInsensitive = true});
    EmotionCodes codes;
    const auto matches = pattern->matches(text);
    if (matches.empty())
        return codes;
    // A name is digits, whole characters: its bytes are cut from the text as it stands.
    platform::utf16::ByteOffsets bytes(text);
    for (const auto& match : matches) {
        codes.ranges.push_back(match.range());
        const Range name = match.range(1);
        if (!name.found()) {
            codes.names.emplace_back();
            continue;
        }
        const std::size_t start = bytes.at(name.location);
        codes.names.push_back(text.substr(start, bytes.at(name.end()) - start));
    }
    return codes;
}

// `text` with each emotion's space made an object replacement character (one UTF-16 unit, as the
// space); empty when no emotion stands on a space. Emotions come in order of their ranges.
std::string withObjectsForEmotions(const std::string& text, const std::vector<ZKTextView::EmotionRun>& emotions)
{
    constexpr std::string_view kObject = "\uFFFC";
    std::string laidOut;
    std::size_t copied = 0; // bytes of `text` already in `laidOut`
    std::size_t unit = 0;   // the UTF-16 offset of `copied`
    for (const auto& emotion : emotions) {
        if (emotion.range.location < unit)
            continue;
        const std::size_t byte = copied + platform::utf16::byteOffset(std::string_view(text).substr(copied), emotion.range.location - unit);
        if (emotion.range.length != 1 || byte >= text.size() || text[byte] != ' ')
            continue;
        if (laidOut.empty())
            laidOut.reserve(text.size() + 2 * emotions.size());
        laidOut.append(text, copied, byte - copied);
        laidOut.append(kObject);
        copied = byte + 1;
        unit = emotion.range.location + 1;
    }
    if (!laidOut.empty())
        laidOut.append(text, copied, std::string::npos);
    return laidOut;
}


// Draws those glyphs of `line` (its start at x 0, its baseline at `baseline`) that stand within a
// line's height of x `left` to `right`: a line under a small repainted area costs the glyphs there,
// not all of its own. Runs and their glyphs go left to right; an emotion's object draws nothing.
void showGlyphsAcross(cairo_t* cr, const PangoLayoutLine& line, double baseline, double left, double right)
{
    const int from = static_cast<int>(std::floor((left - ZKTextView::kLineHeight) * PANGO_SCALE));
    const int to = static_cast<int>(std::ceil((right + ZKTextView::kLineHeight) * PANGO_SCALE));
    int x = 0;
    for (GSList* item = line.runs; item; item = item->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(item->data);
        const PangoGlyphString* glyphs = run->glyphs;
        int first = -1;
        int last = -1;
        int firstX = 0;
        for (int i = 0; i < glyphs->num_glyphs && x < to; ++i) {
            const PangoGlyphGeometry& geometry = glyphs->glyphs[i].geometry;
            const int at = x + geometry.x_offset;
            if (at + geometry.width >= from && at <= to) {
                if (first < 0) {
                    first = i;
                    firstX = x;
                }
                last = i;
            }
            x += geometry.width;
        }
        if (first >= 0) {
            PangoGlyphString part{};
            part.num_glyphs = last - first + 1;
            part.glyphs = glyphs->glyphs + first;
            part.log_clusters = glyphs->log_clusters + first;
            cairo_move_to(cr, fromPango(firstX), baseline);
            pango_cairo_show_glyph_string(cr, run->item->analysis.font, &part);
        }
        if (x >= to)
            break;
    }
}

}

std::shared_ptr<ZKTextView> ZKTextView::make(const platform::Rect& frame)
{
    auto view = std::make_shared<ZKTextView>(frame);
    view->setUp();
    return view;
}

ZKTextView::ZKTextView(const platform::Rect& frame) : View(frame)
{
}

ZKTextView::~ZKTextView() = default;

void ZKTextView::setUp()
{
    std::weak_ptr<ZKTextView> weak = std::static_pointer_cast<ZKTextView>(shared_from_this());
    addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer& tap) {
        if (auto self = weak.lock())
            self->tapMyself(tap.locationIn(self.get()));
    }));
    setUserInteractionEnabled(true);
    setBackgroundColor(platform::Color::clear());
}

void ZKTextView::setOldString(std::string oldString, std::string newString)
{
    // A cell shown again for its record is given the same texts: a long one is not cooked again.
    if (oldString == m_oldString && newString == m_newString)
        return;
    m_oldString = std::move(oldString);
    m_newString = std::move(newString);
    cookEmotionString();
    setNeedsDisplay();
}

void ZKTextView::cookEmotionString()
{
    auto codes = emotionCodesOf(m_oldString);
    m_emotionNames = std::move(codes.names);
    const auto shifted = offsetRangesInArrayBy(codes.ranges, 1);

    m_whole.reset();
    m_firstLines.reset();
    m_ahead.reset();
    m_emotions.clear();
    m_laidOutString.clear();
    if (!m_newString.empty()) {
        const std::size_t length = platform::utf16::length(m_newString);
        platform::utf16::ByteOffsets bytes(m_newString);
        for (std::size_t i = 0; i < shifted.size() && i < m_emotionNames.size(); ++i) {
            const auto range = rangeFromString(shifted[i]);
            // A new string that does not match the old one must not place images outside it.
            if (!range || range->end() > length)
                continue;
            if (bytes.at(range->location) >= bytes.at(range->end()))
                continue;
            m_emotions.push_back({*range, m_emotionNames[i]});
        }
        m_laidOutString = withObjectsForEmotions(m_newString, m_emotions);
    }
    if (m_isDraw)
        setNeedsDisplay();
}

namespace {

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

}

struct ZKTextView::Typeset {
    // A stretch of the laid-out text laid out as one Pango layout; its first lines are the text's
    // (the rest, unsettled by what follows the cut, come from the next piece).
    struct Piece {
        std::size_t byte;      // where it begins in the laid-out text
        std::size_t length;    // bytes laid out
        std::size_t unit;      // its UTF-16 start
        std::size_t firstLine; // the typeset's index of its first line
    };

    // How far past its 21-point box any line's ink reaches, up and down (a stack of marks).
    struct InkReach {
        double above = 0;
        double below = 0;

        void take(PangoLayoutLine* line)
        {
            PangoRectangle ink;
            pango_layout_line_get_extents(line, &ink, nullptr);
            if (ink.width > 0 && ink.height > 0) {
                above = std::max(above, -(kFirstBaseline + fromPango(ink.y)));
                below = std::max(below, kFirstBaseline + fromPango(ink.y + ink.height) - ZKTextView::kLineHeight);
            }
        }
    };

    // The context of a typeset made on a worker, owned: its fonts are no other thread's.
    PangoContext* context = nullptr;
    int width = 0; // Pango units
    std::vector<Piece> pieces;
    // All the text's lines, or (laid out from a beginning of the text) its first lines only.
    std::vector<Line> lines;
    bool whole = true;

    // The glyphs of line `index`: from its piece's layout, laid out again when it is not one of
    // the few kept. `text` and `emotions` are those the typeset was made of.
    PangoLayoutLine* glyphsOf(std::size_t index, const std::string& text, const std::vector<EmotionRun>& emotions) const
    {
        const Line& line = lines[index];
        PangoLayout* layout = layoutOf(line.piece, text, emotions);
        return pango_layout_get_line_readonly(layout, static_cast<int>(index - pieces[line.piece].firstLine));
    }

    // Found while laying out in pieces, else when first asked: a feed measures every post and
    // draws few, and measuring needs no ink.
    const InkReach& inkReach(const std::string& text, const std::vector<EmotionRun>& emotions) const
    {
        if (!m_inkReach) {
            InkReach reach;
            for (std::size_t i = 0; i < lines.size(); ++i)
                reach.take(glyphsOf(i, text, emotions));
            m_inkReach = reach;
        }
        return *m_inkReach;
    }
    void setInkReach(InkReach reach) { m_inkReach = reach; }

    // Takes the layout of piece `piece`, as the newest kept.
    void keepLayout(std::size_t piece, PangoLayout* layout) const
    {
        m_kept.push_back({piece, layout});
        if (m_kept.size() > kKeptLayouts) {
            g_object_unref(m_kept.front().second);
            m_kept.erase(m_kept.begin());
        }
    }
    // Takes the layout of piece `piece` while fewer are kept, else drops it: a text is shown from
    // its top, so laying out keeps the first pieces' glyphs.
    void keepLayoutIfRoom(std::size_t piece, PangoLayout* layout)
    {
        if (m_kept.size() < kKeptLayouts)
            m_kept.push_back({piece, layout});
        else
            g_object_unref(layout);
    }
    // Gives up the layout of piece `piece`, if kept.
    PangoLayout* takeLayout(std::size_t piece)
    {
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [piece](const auto& kept) { return kept.first == piece; });
        if (found == m_kept.end())
            return nullptr;
        PangoLayout* layout = found->second;
        m_kept.erase(found);
        return layout;
    }

    Typeset() = default;
    Typeset(const Typeset&) = delete;
    Typeset& operator=(const Typeset&) = delete;
    ~Typeset()
    {
        for (const auto& kept : m_kept)
            g_object_unref(kept.second);
        if (context)
            g_object_unref(context);
    }

private:
    // Layouts kept: those of the pieces drawn last, enough for a screenful of lines. A megabyte of
    // text laid out holds hundreds of megabytes of glyphs; its lines' places hold a hundredth.
    static constexpr std::size_t kKeptLayouts = 4;

    PangoLayout* layoutOf(std::size_t piece, const std::string& text, const std::vector<EmotionRun>& emotions) const
    {
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [piece](const auto& kept) { return kept.first == piece; });
        if (found != m_kept.end()) {
            std::rotate(found, found + 1, m_kept.end());
            return m_kept.back().second;
        }
        const Piece& stretch = pieces[piece];
        keepLayout(piece, newPieceLayout(context, width, std::string_view(text).substr(stretch.byte, stretch.length), stretch.unit, emotions));
        return m_kept.back().second;
    }

    mutable std::vector<std::pair<std::size_t, PangoLayout*>> m_kept; // the newest last
    mutable std::optional<InkReach> m_inkReach;
};

struct ZKTextView::AheadLayout {
    std::shared_ptr<const Typeset> shown; // none before the first lines are handed over
    // Each told at every handover; a handover may add one.
    std::vector<std::shared_ptr<std::function<void(float height, bool whole)>>> waiting;
};

namespace {

struct TypesetKey {
    TypesetKey(std::string oldText, std::string newText, int layoutWidth, bool wholeText)
        : oldString(std::move(oldText))
        , newString(std::move(newText))
        , width(layoutWidth)
        , whole(wholeText)
    {
        const std::size_t h = std::hash<std::string>()(newString);
        textsHash = h ^ (std::hash<std::string>()(oldString) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }

    std::string oldString;
    std::string newString;
    int width; // Pango units
    bool whole;
    // The texts' hash, found once: a key is looked up folded and whole, stored and dropped.
    std::size_t textsHash;

    bool operator==(const TypesetKey&) const = default;
};

struct TypesetKeyHash {
    std::size_t operator()(const TypesetKey& key) const
    {
        return key.textsHash ^ static_cast<std::size_t>(key.width) ^ (key.whole ? 0x51ed27ULL : 0);
    }
};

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

// A long text is laid out in pieces of bounded size: Pango's time and memory for the punctuation
// rules grow with the square of a paragraph's length (each line copies the paragraph's
// attributes), and its time for a script broken with a dictionary too. Where it is proven, each
// piece is a beginning of the rest of the text that lays out as the whole; its unsettled last
// lines are laid out again with the next piece, which starts at a line that lays out alone as it
// does after the lines before it. Where it is not (a paragraph with characters laid out by what
// follows them, or with no letter of a script), the piece ends at the last paragraph break in
// reach or, failing that, the next piece starts at the piece's first unsettled line: a line start
// forced there, so from that line on such a text may fold and wrap otherwise than one whole
// layout would. Laying out stops and resumes between pieces, so a text laid out ahead can show
// its first lines while the rest follows; the lines are the same however often it stops.
// On a worker, `context` is a private one (see TextLayout::privateContext), which the typeset
// takes. `text` and `emotions` must outlive the typesetter.
class PieceTypesetter {
public:
    PieceTypesetter(const std::string& text, const std::vector<ZKTextView::EmotionRun>& emotions, int width,
        PangoContext* context = nullptr)
        : m_text(text)
        , m_emotions(emotions)
        , m_width(width)
        , m_context(context)
        , m_pieceBytes(ZKTextView::pieceBytes())
        // Only a text long enough to be laid out in pieces asks.
        , m_inPieces(text.size() > ZKTextView::kLaidOutWholeUpTo)
        , m_unproven(m_inPieces ? platform::paragraphsLaidOutWithWhatFollows(text) : std::vector<platform::ByteRange>{})
        , m_typeset(std::make_shared<ZKTextView::Typeset>())
    {
        m_typeset->width = width;
        m_typeset->context = context;
    }

    // Lays out pieces until at least `wanted` lines are there or the text ends; true once it ends.
    bool layOutThrough(std::size_t wanted);
    // The lines laid out so far, in a typeset of their own whose glyphs are laid out again on the
    // thread that draws them: the typesetter goes on with its own.
    std::shared_ptr<ZKTextView::Typeset> snapshot() const;
    // The typeset: the whole text, or its first lines when laying out stopped before the end.
    std::shared_ptr<ZKTextView::Typeset> finish();

private:
    std::unique_ptr<ZKTextView::Typeset> fresh() const
    {
        auto piece = std::make_unique<ZKTextView::Typeset>();
        piece->width = m_width;
        if (m_context)
            piece->context = static_cast<PangoContext*>(g_object_ref(m_context));
        return piece;
    }
    bool unprovenAt(std::size_t byte) const
    {
        const auto after = std::upper_bound(m_unproven.begin(), m_unproven.end(), byte,
            [](std::size_t at, const platform::ByteRange& range) { return at < range.end; });
        return after != m_unproven.end() && after->start <= byte;
    }
    void layOutNextPiece();

    const std::string& m_text;
    const std::vector<ZKTextView::EmotionRun>& m_emotions;
    int m_width;
    PangoContext* m_context;
    std::size_t m_pieceBytes;
    bool m_inPieces;
    std::vector<platform::ByteRange> m_unproven;
    std::shared_ptr<ZKTextView::Typeset> m_typeset;
    std::size_t m_byte = 0;
    std::size_t m_unit = 0;
    // A long text's ink is measured as its pieces pass: only the newest few layouts stay. A short
    // one's is found when first drawn (a feed measures every post and draws few).
    ZKTextView::Typeset::InkReach m_reach;
    bool m_whole = false;
};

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
    int width, std::size_t wanted = std::numeric_limits<std::size_t>::max())
{
    PieceTypesetter typesetter(text, emotions, width);
    typesetter.layOutThrough(wanted);
    return typesetter.finish();
}

// The most recently laid-out post texts of this thread: a record measures its text folded and
// unfolded, and its cell then shows the same text at the same width. Long texts count by their
// size: a megabyte of text laid out keeps some megabytes of lines, so only the newest long one stays.
using Typesets = platform::RecentlyUsed<TypesetKey, std::shared_ptr<const ZKTextView::Typeset>, TypesetKeyHash>;

Typesets& typesets()
{
    thread_local Typesets cache(
        128, 1024 * 1024, [](const TypesetKey& key, const std::shared_ptr<const ZKTextView::Typeset>&) { return key.newString.size(); });
    return cache;
}

std::shared_ptr<const ZKTextView::Typeset> cached(const TypesetKey& key)
{
    const auto* found = typesets().find(key);
    return found ? *found : nullptr;
}

// Unfolded texts being laid out ahead on a worker, on this (the main) thread: the lines handed
// over so far, and who waits for more. A view shows those lines meanwhile rather than laying the
// text out itself.
using AheadLayouts = std::unordered_map<TypesetKey, std::shared_ptr<ZKTextView::AheadLayout>, TypesetKeyHash>;

AheadLayouts& aheadLayouts()
{
    thread_local AheadLayouts layouts;
    return layouts;
}

// One text laid out ahead: the worker's part, handed between the worker and the main thread so
// that only one of them holds it at a time.
struct AheadJob {
    AheadJob(std::string laidOut, std::vector<ZKTextView::EmotionRun> runs, TypesetKey typesetKey)
        : text(std::move(laidOut))
        , emotions(std::move(runs))
        , key(std::move(typesetKey))
        , typesetter(text, emotions, key.width, platform::TextLayout::privateContext())
    {
    }
    const std::string text;
    const std::vector<ZKTextView::EmotionRun> emotions;
    TypesetKey key;
    PieceTypesetter typesetter;
    // Lines to hand over next: the first screenfuls soon, then in growing steps, each step a
    // main-thread turn that measures and repaints the row.
    std::size_t nextHandover = ZKTextView::kLinesShownFirst;
};

float heightOf(const ZKTextView::Typeset& typeset)
{
    return static_cast<float>(static_cast<double>(typeset.lines.size()) * ZKTextView::kLineHeight);
}

void layOutMoreAhead(std::shared_ptr<AheadJob> job)
{
    ZKTextView::aheadQueue().async([job = std::move(job)]() mutable {
        const bool whole = job->typesetter.layOutThrough(job->nextHandover);
        std::shared_ptr<const ZKTextView::Typeset> lines = whole ? job->typesetter.finish() : job->typesetter.snapshot();
        job->nextHandover *= 2;
        platform::dispatch::mainQueue().async([job = std::move(job), lines = std::move(lines), whole]() mutable {
            auto& layouts = aheadLayouts();
            const auto found = layouts.find(job->key);
            if (found == layouts.end())
                return;
            const auto ahead = found->second;
            ahead->shown = lines;
            if (whole) {
                layouts.erase(found);
                typesets().insert(job->key, lines);
            } else {
                // The next lines are laid out once these are shown: each handover is a turn of its own.
                layOutMoreAhead(std::move(job));
            }
            const float height = heightOf(*lines);
            for (const auto& more : std::vector(ahead->waiting))
                (*more)(height, whole);
        });
    });
}

// A folded post shows its first lines only: they come from laying out a beginning of the text
// that gives them and the unsettled lines after them, doubled until it does. Short texts are laid
// out whole; texts whose beginnings do not lay out as the whole, piece by piece until the lines
// are there.
std::shared_ptr<ZKTextView::Typeset> typesetFirstLines(const std::string& text,
    const std::vector<ZKTextView::EmotionRun>& emotions, int width, std::size_t count)
{
    constexpr std::size_t kFirstBeginning = 1024; // bytes: some ten lines of Chinese
    const auto wanted = count + static_cast<std::size_t>(platform::kUnsettledLines);
    for (std::size_t bytes = kFirstBeginning; bytes < text.size() && bytes <= ZKTextView::kLaidOutWholeUpTo; bytes *= 2) {
        const std::string_view beginning = std::string_view(text).substr(0, platform::graphemes::boundaryAtOrBefore(text, bytes));
        if (!platform::beginningLaysOutAsWhole(beginning))
            continue;
        auto typeset = std::make_shared<ZKTextView::Typeset>();
        typeset->width = width;
        layOutPiece(*typeset, beginning, 0, 0, emotions);
        if (typeset->lines.size() >= wanted) {
            typeset->lines.resize(typeset->lines.size() - static_cast<std::size_t>(platform::kUnsettledLines));
            typeset->whole = false;
            return typeset;
        }
    }
    return typesetPieces(text, emotions, width, count);
}

}

int ZKTextView::layoutWidth() const
{
    return static_cast<int>(std::ceil(std::max(0.0, bounds().width()) * PANGO_SCALE));
}

std::size_t& ZKTextView::pieceBytes()
{
    static std::size_t bytes = 1024;
    return bytes;
}

const ZKTextView::Typeset* ZKTextView::typeset(bool whole) const
{
    const int width = layoutWidth();
    auto current = [width](const std::shared_ptr<const Typeset>& typeset) {
        return typeset && typeset->width == width ? typeset.get() : nullptr;
    };
    // All the lines serve as well as the first ones, and first lines that are all of them as well as all.
    if (auto* all = current(m_whole))
        return all;
    if (auto* first = current(m_firstLines); first && (!whole || first->whole))
        return first;
    if (whole && m_ahead && m_ahead->shown->width == width)
        return m_ahead->shown.get();
    auto& kept = whole ? m_whole : m_firstLines;
    TypesetKey key{m_oldString, m_newString, width, whole};
    kept = cached(key);
    if (!kept && whole) {
        key.whole = false;
        if (auto first = cached(key); first && first->whole)
            kept = first;
        key.whole = true;
    }
    if (!kept && whole) {
        // Being laid out ahead: the lines handed over so far, until the rest comes.
        if (const auto found = aheadLayouts().find(key); found != aheadLayouts().end() && found->second->shown) {
            m_ahead = found->second;
            return m_ahead->shown.get();
        }
    }
    if (!kept) {
        kept = whole ? typesetPieces(laidOutString(), m_emotions, width)
                      : typesetFirstLines(laidOutString(), m_emotions, width, kFirstLines);
        typesets().insert(std::move(key), kept);
    }
    return kept.get();
}

platform::dispatch::ConcurrentQueue& ZKTextView::aheadQueue()
{
    // Never destroyed: steps still queued at exit must not outlive what they post to.
    static auto* queue = new platform::dispatch::ConcurrentQueue("TextLayoutAhead", 1);
    return *queue;
}

void ZKTextView::layOutWholeAhead(const std::string& oldString, const std::string& newString, double width,
    std::function<void(float height, bool whole)> more)
{
    auto probe = std::make_shared<ZKTextView>(platform::Rect{0, 0, width, 0});
    probe->setOldString(oldString, newString);
    probe->setIsFold(false);
    TypesetKey key{oldString, newString, probe->layoutWidth(), true};
    if (newString.size() <= kLaidOutWholeUpTo || cached(key)) {
        more(probe->getTextHeight(), true);
        return;
    }
    auto& layouts = aheadLayouts();
    if (const auto found = layouts.find(key); found != layouts.end()) {
        const auto ahead = found->second;
        ahead->waiting.push_back(std::make_shared<std::function<void(float, bool)>>(std::move(more)));
        if (const auto shown = ahead->shown) {
            const auto told = ahead->waiting.back();
            (*told)(heightOf(*shown), false);
        }
        return;
    }
    auto ahead = std::make_shared<AheadLayout>();
    ahead->waiting.push_back(std::make_shared<std::function<void(float, bool)>>(std::move(more)));
    layouts.emplace(key, std::move(ahead));
    layOutMoreAhead(std::make_shared<AheadJob>(probe->laidOutString(), probe->m_emotions, std::move(key)));
}

const ZKTextView::Typeset& ZKTextView::lines() const
{
    return linesThrough(std::numeric_limits<std::size_t>::max());
}

const ZKTextView::Typeset& ZKTextView::linesThrough(std::size_t count) const
{
    static const Typeset none;
    if (m_newString.empty())
        return none;
    return *typeset(count > kFirstLines);
}

const ZKTextView::Typeset& ZKTextView::linesThroughUnit(std::size_t end) const
{
    static const Typeset none;
    if (m_newString.empty())
        return none;
    const Typeset* first = typeset(false);
    if (first->whole || (!first->lines.empty() && first->lines.back().range.end() >= end))
        return *first;
    return *typeset(true);
}

PangoLayoutLine* ZKTextView::glyphsOf(const Typeset& laidOut, std::size_t line) const
{
    return laidOut.glyphsOf(line, laidOutString(), m_emotions);
}

double ZKTextView::offsetInLine(const Typeset& laidOut, std::size_t line, std::size_t index) const
{
    const Line& at = laidOut.lines[line];
    const auto byte = platform::utf16::byteOffset(laidOutString(), index);
    if (byte >= at.byteEnd)
        return at.width;
    int x = 0;
    pango_layout_line_index_to_x(glyphsOf(laidOut, line), static_cast<int>(byte - laidOut.pieces[at.piece].byte), FALSE, &x);
    return fromPango(x);
}

std::int32_t ZKTextView::getTextLines() const
{
    return static_cast<std::int32_t>(lines().lines.size());
}

bool ZKTextView::isLongerThanFold() const
{
    return linesThrough(kFoldedLines + 1).lines.size() > static_cast<std::size_t>(kFoldedLines);
}

float ZKTextView::getTextHeight() const
{
    if (m_isFold)
        return static_cast<float>(std::min(linesThrough(kFoldedLines).lines.size(), static_cast<std::size_t>(kFoldedLines)) * kLineHeight);
    return static_cast<float>(static_cast<double>(lines().lines.size()) * kLineHeight);
}

std::shared_ptr<const platform::Image> ZKTextView::getEmotionForKey(const std::string& name)
{
    return imageWithName(name);
}

platform::Range ZKTextView::rangeIntersection(Range first, Range second)
{
    const std::size_t start = std::max(first.location, second.location);
    const std::size_t end = std::min(first.end(), second.end());
    if (end <= start)
        return {Range::notFound, 0};
    return {start, end - start};
}

void ZKTextView::draw(platform::GraphicsContext& context, const platform::Rect& dirty)
{
    // Painting is clipped to the rectangle: only the lines whose ink may reach into it are drawn,
    // so a folded long text costs four lines, not all of them. A clip rounded out to whole pixels
    // may reach past the bounds, where nothing is drawn: it must not ask for more lines than the
    // fold holds.
    if (m_newString.empty())
        return;
    const platform::Rect rect = dirty.intersects(bounds()) ? dirty.intersection(bounds()) : dirty;
    const auto reach = static_cast<std::size_t>(std::max(0.0, std::ceil(rect.maxY() / kLineHeight) + 1));
    const Typeset* laidOutSet = typeset(std::max(reach + 1, static_cast<std::size_t>(kFoldedLines)) > kFirstLines);
    const auto& laidOut = laidOutSet->lines;
    if (laidOut.empty())
        return;
    if (laidOut.size() >= static_cast<std::size_t>(kFoldedLines))
        m_limitCharIndex = static_cast<std::int64_t>(laidOut[kFoldedLines - 1].range.end());
    // A pixel more each way for the edges' antialiasing.
    constexpr double kEdge = 1;
    const auto& ink = laidOutSet->inkReach(laidOutString(), m_emotions);
    const auto first = static_cast<std::size_t>(std::max(0.0, std::floor((rect.minY() - ink.below - kEdge) / kLineHeight)));
    const auto last = static_cast<std::size_t>(std::max(0.0, std::ceil((rect.maxY() + ink.above + kEdge) / kLineHeight) - 1));
    cairo_t* cr = context.cairo();
    context.save();
    for (std::size_t i = first; i < laidOut.size() && i <= last; ++i) {
        const Line& line = laidOut[i];
        const double baseline = kFirstBaseline + kLineHeight * static_cast<double>(i);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        showGlyphsAcross(cr, *glyphsOf(*laidOutSet, i), baseline, rect.minX(), rect.maxX());
        for (const EmotionRun& emotion : m_emotions) {
            if (emotion.range.location < line.range.location || emotion.range.location >= line.range.end())
                continue;
            const double x = offsetInLine(*laidOutSet, i, emotion.range.location) + kImageInset;
            context.drawImage(*getEmotionForKey(emotion.name), {x, baseline - kImageRise, kImageSide, kImageSide});
        }
    }
    context.restore();
}

void ZKTextView::tapMyself(platform::Point point)
{
    if (m_newString.empty()) {
        clickAllContext();
        return;
    }
    bool hit = false;
    // Only lines that start above the point can hold it.
    const Typeset& laidOutSet = linesThrough(point.y < 0 ? 0 : static_cast<std::size_t>(point.y / kLineHeight) + 1);
    const auto& laidOut = laidOutSet.lines;
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        const Line& line = laidOut[i];
        const double top = kLineHeight * static_cast<double>(i);
        if (point.x < 0 || point.x > line.width || point.y < top || point.y > top + line.height)
            continue;
        int byte = 0;
        int trailing = 0;
        pango_layout_line_x_to_index(glyphsOf(laidOutSet, i), static_cast<int>(std::lround(point.x * PANGO_SCALE)), &byte, &trailing);
        const std::string& text = laidOutString();
        const std::size_t at = laidOutSet.pieces[line.piece].byte + static_cast<std::size_t>(std::max(0, byte));
        std::size_t index = platform::utf16::unitOffset(text, at);
        if (trailing > 0) {
            // Past the middle of a character: the index after it, as the caret would stand.
            const auto next = g_utf8_offset_to_pointer(text.data() + at, trailing);
            index = platform::utf16::unitOffset(text, static_cast<std::size_t>(next - text.data()));
        }
        hit = judgeIndexInSelectedRange(index) || hit;
    }
    if (!hit) {
        clickAllContext();
        return;
    }
    auto self = std::static_pointer_cast<ZKTextView>(shared_from_this());
    platform::dispatch::after(kFlashSeconds, [self] {
        for (const auto& view : self->m_selectionsViews)
            view->removeFromSuperview();
        self->m_selectionsViews.clear();
    });
}

bool ZKTextView::judgeIndexInSelectedRange(std::size_t index)
{
    for (const RegexFind& entry : m_attributedData) {
        if (entry.size() != 1)
            continue;
        auto range = rangeFromString(entry.begin()->first);
        if (!range || index < range->location || index > range->end())
            continue;
        const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(0, m_limitCharIndex));
        if (m_isFold && range->location < limit && limit < range->end())
            range->length = limit - range->location;
        drawViewFromRects(getSelectedCGRectWithClickRange(*range));
        return true;
    }
    return false;
}

std::vector<platform::Rect> ZKTextView::getSelectedCGRectWithClickRange(Range range) const
{
    std::vector<platform::Rect> rects;
    const Typeset& laidOutSet = linesThroughUnit(range.end());
    const auto& laidOut = laidOutSet.lines;
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        const Line& line = laidOut[i];
        const Range overlap = rangeIntersection(line.range, range);
        if (!overlap.found() || overlap.length == 0)
            continue;
        const double x0 = offsetInLine(laidOutSet, i, overlap.location);
        const double x1 = offsetInLine(laidOutSet, i, overlap.end());
        rects.push_back({x0, kLineHeight * static_cast<double>(i), x1 - x0, line.height});
    }
    return rects;
}

void ZKTextView::drawViewFromRects(const std::vector<platform::Rect>& rects)
{
    for (const auto& rect : rects) {
        auto highlight = platform::ui::View::make(rect);
        highlight->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.25));
        addSubview(highlight);
        m_selectionsViews.push_back(highlight);
    }
}

void ZKTextView::clickAllContext()
{
    if (tag() != 0) {
        auto overlay = platform::ui::View::make({0, 0, bounds().width(), bounds().height() + 2});
        overlay->setTag(kOverlayTag);
        overlay->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.4));
        addSubview(overlay);
        if (auto target = delegate())
            target->clickZKCoretext(tag());
    }
    std::weak_ptr<ZKTextView> weak = std::static_pointer_cast<ZKTextView>(shared_from_this());
    platform::dispatch::after(kFlashSeconds, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Only a subview: the view itself may carry any tag.
        for (const auto& view : self->subviews()) {
            if (view->tag() == kOverlayTag) {
                view->removeFromSuperview();
                return;
            }
        }
    });
}

}

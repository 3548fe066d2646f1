#pragma once

#include "platform/graphics/LineBreaking.h"
#include "platform/graphics/PangoUnits.h"
#include "kit/ZKTextView.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq {

// Lays out `piece`, the part of the laid-out text from UTF-16 unit `unitBase`, wrapped at `width`
// (Pango units). `emotions` are those of the whole text.
PangoLayout* newPieceLayout(PangoContext* context, int width, std::string_view piece, std::size_t unitBase,
    const std::vector<ZKTextView::EmotionRun>& emotions);

struct ZKTextView::Typeset {
    // The first baseline lies this far below the top.
    static constexpr double kFirstBaseline = 15;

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
                above = std::max(above, -(kFirstBaseline + platform::fromPango(ink.y)));
                below = std::max(below, kFirstBaseline + platform::fromPango(ink.y + ink.height) - ZKTextView::kLineHeight);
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

// Lays out `piece`, the part of the laid-out text from byte `byteBase` (UTF-16 unit `unitBase`),
// as the typeset's next piece, and appends its lines. `emotions` are those of the whole text.
void layOutPiece(ZKTextView::Typeset& typeset, std::string_view piece, std::size_t byteBase, std::size_t unitBase,
    const std::vector<ZKTextView::EmotionRun>& emotions);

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

// The lines of `text` laid out in pieces: all of them, or at least the first `wanted`.
std::shared_ptr<ZKTextView::Typeset> typesetPieces(const std::string& text, const std::vector<ZKTextView::EmotionRun>& emotions,
    int width, std::size_t wanted = std::numeric_limits<std::size_t>::max());

}

#pragma once

#include "platform/foundation/ConcurrentQueue.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/DrawingHandles.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "kit/RegularExpressionManager.h"
#include "kit/ZKCoretextDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vq {

// The text of a class-circle post: emotion codes drawn as images, folding to four lines, mobile
// numbers that flash grey when tapped. It is given the text twice: with its codes ("[em:12:]"),
// and with each code replaced by one space. The latter is what is laid out, with each such space
// standing as an object (U+FFFC) widened to hold its image: a blank would hang past the line's
// end as trailing blanks do, image and all. Lines break between characters, 21 points apart.
// Main thread only.
class ZKTextView : public platform::ui::View {
public:
    static constexpr double kLineHeight = 21;
    // The post text's family, as the design names it; Han characters fall back to the system's.
    static constexpr const char* kFontFamily = "Helvetica";
    static constexpr int kFoldedLines = 4;
    static constexpr long kOverlayTag = 10101;

    // One emotion of the laid-out text: its one-character range and its number.
    struct EmotionRun {
        platform::Range range;
        std::string name;
        bool operator==(const EmotionRun&) const = default;
    };

    // Folded, tappable, clear.
    static std::shared_ptr<ZKTextView> make(const platform::Rect& frame = {});
    explicit ZKTextView(const platform::Rect& frame = {});
    ~ZKTextView() override;
    ZKTextView(const ZKTextView&) = delete;
    ZKTextView& operator=(const ZKTextView&) = delete;
    std::string className() const override { return "ZKTextView"; }

    bool isDraw() const { return m_isDraw; }
    void setIsDraw(bool draw) { m_isDraw = draw; setNeedsDisplay(); }
    bool isFold() const { return m_isFold; }
    void setIsFold(bool fold) { m_isFold = fold; setNeedsDisplay(); }
    // Tappable ranges of the laid-out text: one-entry maps from "{location, length}" to the text.
    const std::vector<RegexFind>& attributedData() const { return m_attributedData; }
    // A cell laid out again for its record is given the same ranges: a long post has thousands.
    void setAttributedData(const std::vector<RegexFind>& data)
    {
        if (data == m_attributedData)
            return;
        m_attributedData = data;
        setNeedsDisplay();
    }
    std::shared_ptr<ZKCoretextDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ZKCoretextDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::string& commentId() const { return m_commentId; }
    void setCommentId(std::string id) { m_commentId = std::move(id); setNeedsDisplay(); }
    std::int32_t textLine() const { return m_textLine; }
    void setTextLine(std::int32_t line) { m_textLine = line; setNeedsDisplay(); }

    void setOldString(const std::string& oldString, const std::string& newString);
    const std::string& oldString() const { return *m_oldString; }
    const std::string& newString() const { return *m_newString; }
    const std::vector<std::string>& emotionNames() const { return m_emotionNames; }
    const std::vector<EmotionRun>& attrEmotionString() const { return m_emotions; }
    // Index in the laid-out text just after the fourth line, recorded by drawing.
    std::int64_t limitCharIndex() const { return m_limitCharIndex; }

    // 21 points a line at the current width; at most four lines when folded; 0 for no text.
    float getTextHeight() const;
    // Lines at the current width, never folded (the whole text is laid out).
    std::int32_t getTextLines() const;
    // Whether the text has more lines at the current width than the fold shows; lays out only as
    // much of the text as that takes.
    bool isLongerThanFold() const;

    // Texts longer than this are laid out in pieces of about `pieceBytes()` each (Pango's time per
    // piece grows faster than its length; a test raises it to lay a text out whole).
    static constexpr std::size_t kLaidOutWholeUpTo = 8 * 1024;
    static std::size_t& pieceBytes();
    // Lines a text laid out ahead hands over first: two screenfuls of the tallest screen.
    static constexpr std::size_t kLinesShownFirst = 80;
    // Lays a long text out whole on a worker thread, for views `width` points wide: measuring or
    // drawing it unfolded lays nothing out on the main thread. Its lines come in steps, the first
    // kLinesShownFirst soon: `more` runs on the main thread at each, with the unfolded height
    // of the lines there so far (what measuring and drawing it unfolded give meanwhile), the last
    // time with `whole` set (at once for a text short enough to lay out in passing). A text
    // already being laid out ahead is not laid out twice.
    static void layOutWholeAhead(const std::string& oldString, const std::string& newString, double width,
        std::function<void(float height, bool whole)> more);
    // Where texts are laid out ahead, a step at a time: one worker, so unfolding never takes
    // more than a core.
    static platform::dispatch::ConcurrentQueue& aheadQueue();

    static std::shared_ptr<const platform::Image> getEmotionForKey(const std::string& name);
    // The overlap of two ranges; not found when they only touch or do not meet.
    static platform::Range rangeIntersection(platform::Range first, platform::Range second);

    void draw(platform::GraphicsContext&, const platform::Rect& rect) override;

    // A tap at a point in the view's coordinates.
    void tapMyself(platform::Point point);
    // Highlights the tappable range that holds the index (UTF-16); false when none does.
    bool judgeIndexInSelectedRange(std::size_t index);
    // One rectangle per line the range touches.
    std::vector<platform::Rect> getSelectedCGRectWithClickRange(platform::Range range) const;
    const std::vector<std::shared_ptr<platform::ui::View>>& selectionsViews() const { return m_selectionsViews; }

    // A laid-out line as measuring and tapping need it. Its glyphs are in its piece's layout,
    // which a typeset keeps only for the pieces drawn last: an unfolded long text keeps its lines'
    // places, not their glyphs.
    struct Line {
        platform::Range range; // UTF-16, in the laid-out text
        double width;
        double height; // ascent + descent
        std::size_t byte; // where the line begins in the laid-out text
        std::size_t byteEnd; // where it ends (before the next line's start)
        std::size_t piece; // the typeset's piece whose layout holds it
    };
    // A text laid out once at one width, shared by every view that measures or shows it.
    struct Typeset;
    // A text being laid out ahead: its lines so far.
    struct AheadLayout;

private:
    // The first lines laid out for a folded view: those shown, and one more on each side.
    static constexpr std::size_t kFirstLines = kFoldedLines + 2;

    void cookEmotionString();
    void setUp();
    int layoutWidth() const;
    // The text laid out at the view's current width: all of it, or enough for its first
    // kFirstLines lines.
    const Typeset* typeset(bool whole) const;
    // All the laid-out lines at the view's current width.
    const Typeset& lines() const;
    // Laid-out lines that hold at least the first `count` (all there are when fewer).
    const Typeset& linesThrough(std::size_t count) const;
    // Laid-out lines that hold every line starting before UTF-16 index `end`.
    const Typeset& linesThroughUnit(std::size_t end) const;
    double offsetInLine(const Typeset&, std::size_t line, std::size_t index) const;
    // The glyphs of a line of the typeset, laying its piece out again when it is not kept.
    PangoLayoutLine* glyphsOf(const Typeset&, std::size_t line) const;
    // The new string with its emotions' spaces as objects: what is laid out.
    const std::string& laidOutString() const { return *m_laidOutString; }
    static const std::shared_ptr<const std::string>& noText();
    void drawViewFromRects(const std::vector<platform::Rect>& rects);
    void clickAllContext();

    bool m_isDraw = false;
    bool m_isFold = true;
    std::vector<RegexFind> m_attributedData;
    std::weak_ptr<ZKCoretextDelegate> m_delegate;
    std::string m_commentId;
    std::int32_t m_textLine = 0;
    // Shared with the keys of the typesets laid out of them: finding a long text's lines copies
    // and hashes nothing of it.
    std::shared_ptr<const std::string> m_oldString = noText();
    std::shared_ptr<const std::string> m_newString = noText();
    std::shared_ptr<const std::string> m_laidOutString = noText(); // the new string itself when no emotion stands on a space
    std::size_t m_textsHash = 0;
    std::vector<std::string> m_emotionNames;
    std::vector<EmotionRun> m_emotions;
    std::int64_t m_limitCharIndex = 0;
    mutable std::shared_ptr<const Typeset> m_whole;
    mutable std::shared_ptr<const Typeset> m_firstLines;
    mutable std::shared_ptr<const AheadLayout> m_ahead;
    std::vector<std::shared_ptr<platform::ui::View>> m_selectionsViews;
};

}

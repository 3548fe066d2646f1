#include "kit/ZKTextView.h"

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
#include "kit/ImageNamed.h"
#include "kit/RangeList.h"
#include "kit/ZKTextTypesetter.h"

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
constexpr double kImageSide = 15;
constexpr double kImageInset = 2;
constexpr double kImageRise = 12;
constexpr double kFlashSeconds = 0.3;

using platform::fromPango;

struct EmotionCodes {
    std::vector<Range> ranges;
    std::vector<std::string> names;
};

// Each emotion code of the text, with its name. A code opens with "[em:" (these characters only,
// in either case) and ends at the first "]" after it, so the pattern is matched on those stretches
// alone: a long post without codes costs a scan for brackets, not a conversion of all of it to
// UTF-16 on the main thread (a feed measures a thousand posts; a tap on "全文" cooks the text).
EmotionCodes emotionCodesOf(const std::string& text)
{
    static const auto pattern = platform::Regex::compile(kEmotionPattern, {.caseInsensitive = true});
    constexpr std::string_view kOpening = "[em:";
    EmotionCodes codes;
    const std::string_view all(text);
    std::size_t counted = 0; // bytes whose UTF-16 units are in `units`
    std::size_t units = 0;
    for (std::size_t open = all.find('['); open != std::string_view::npos; open = all.find('[', open + 1)) {
        if (all.size() - open < kOpening.size()
            || !std::equal(kOpening.begin(), kOpening.end(), all.begin() + static_cast<std::ptrdiff_t>(open),
                [](char wanted, char found) { return wanted == (found >= 'A' && found <= 'Z' ? found - 'A' + 'a' : found); }))
            continue;
        const std::size_t close = all.find(']', open + kOpening.size());
        if (close == std::string_view::npos)
            break;
        const std::string_view stretch = all.substr(open, close + 1 - open);
        const auto match = pattern->firstMatch(stretch);
        // A match further in begins at a later "[em:" of its own.
        if (!match || match->range().location != 0)
            continue;
        // "[" and "]" are ASCII: no broken character spans a cut before or after them.
        units += platform::utf16::length(all.substr(counted, open - counted));
        counted = open;
        const Range name = match->range(1);
        codes.ranges.push_back({units + match->range().location, match->range().length});
        codes.names.push_back(name.found() ? std::string(platform::utf16::substring(stretch, name)) : std::string());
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

const std::shared_ptr<const std::string>& ZKTextView::noText()
{
    static const auto none = std::make_shared<const std::string>();
    return none;
}

void ZKTextView::setOldString(const std::string& oldString, const std::string& newString)
{
    // A cell shown again for its record is given the same texts: a long one is not cooked again.
    if (oldString == *m_oldString && newString == *m_newString)
        return;
    m_oldString = std::make_shared<const std::string>(oldString);
    m_newString = std::make_shared<const std::string>(newString);
    const std::size_t h = std::hash<std::string>()(newString);
    m_textsHash = h ^ (std::hash<std::string>()(oldString) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    cookEmotionString();
    setNeedsDisplay();
}

void ZKTextView::cookEmotionString()
{
    auto codes = emotionCodesOf(*m_oldString);
    m_emotionNames = std::move(codes.names);
    const auto shifted = offsetRangesInArrayBy(codes.ranges, 1);

    m_whole.reset();
    m_firstLines.reset();
    m_ahead.reset();
    m_emotions.clear();
    m_laidOutString = m_newString;
    if (!m_newString->empty()) {
        const std::size_t length = platform::utf16::length(*m_newString);
        platform::utf16::ByteOffsets bytes(*m_newString);
        for (std::size_t i = 0; i < shifted.size() && i < m_emotionNames.size(); ++i) {
            const auto range = rangeFromString(shifted[i]);
            // A new string that does not match the old one must not place images outside it.
            if (!range || range->end() > length)
                continue;
            if (bytes.at(range->location) >= bytes.at(range->end()))
                continue;
            m_emotions.push_back({*range, m_emotionNames[i]});
        }
        if (auto laidOut = withObjectsForEmotions(*m_newString, m_emotions); !laidOut.empty())
            m_laidOutString = std::make_shared<const std::string>(std::move(laidOut));
    }
    if (m_isDraw)
        setNeedsDisplay();
}

struct ZKTextView::AheadLayout {
    std::shared_ptr<const Typeset> shown; // none before the first lines are handed over
    // Each told at every handover; a handover may add one.
    std::vector<std::shared_ptr<std::function<void(float height, bool whole)>>> waiting;
};

namespace {

using Text = std::shared_ptr<const std::string>;

struct TypesetKey {
    Text oldString;
    Text newString;
    int width; // Pango units
    bool whole;
    // The texts' hash, found once when they were set.
    std::size_t textsHash;

    bool operator==(const TypesetKey& other) const
    {
        auto same = [](const Text& one, const Text& two) { return one == two || *one == *two; };
        return width == other.width && whole == other.whole && textsHash == other.textsHash && same(oldString, other.oldString)
            && same(newString, other.newString);
    }
};

struct TypesetKeyHash {
    std::size_t operator()(const TypesetKey& key) const
    {
        return key.textsHash ^ static_cast<std::size_t>(key.width) ^ (key.whole ? 0x51ed27ULL : 0);
    }
};


// The most recently laid-out post texts of this thread: a record measures its text folded and
// unfolded, and its cell then shows the same text at the same width. Long texts count by their
// size: a megabyte of text laid out keeps some megabytes of lines, so only the newest long one stays.
using Typesets = platform::RecentlyUsed<TypesetKey, std::shared_ptr<const ZKTextView::Typeset>, TypesetKeyHash>;

Typesets& typesets()
{
    thread_local Typesets cache(
        128, 1024 * 1024, [](const TypesetKey& key, const std::shared_ptr<const ZKTextView::Typeset>&) { return key.newString->size(); });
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
    AheadJob(Text laidOut, std::vector<ZKTextView::EmotionRun> runs, TypesetKey typesetKey)
        : text(std::move(laidOut))
        , emotions(std::move(runs))
        , key(std::move(typesetKey))
        , typesetter(*text, emotions, key.width, platform::TextLayout::privateContext())
    {
    }
    const Text text;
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

void layOutMoreAhead(std::shared_ptr<AheadJob> job);

// Lines laid out on the worker, on their way to the main thread.
struct AheadLines {
    std::shared_ptr<AheadJob> job;
    std::shared_ptr<const ZKTextView::Typeset> lines;
    bool whole = false;
};

// On the worker: lays out the job's next lines.
AheadLines layOutNextLines(std::shared_ptr<AheadJob> job)
{
    const bool whole = job->typesetter.layOutThrough(job->nextHandover);
    std::shared_ptr<const ZKTextView::Typeset> lines = whole ? job->typesetter.finish() : job->typesetter.snapshot();
    job->nextHandover *= 2;
    return {std::move(job), std::move(lines), whole};
}

// On the main thread: shows the lines to the views waiting for them.
void showAheadLines(AheadLines ahead)
{
    auto& layouts = aheadLayouts();
    const auto found = layouts.find(ahead.job->key);
    if (found == layouts.end())
        return;
    const auto entry = found->second;
    entry->shown = ahead.lines;
    if (ahead.whole) {
        layouts.erase(found);
        typesets().insert(ahead.job->key, ahead.lines);
    } else {
        // The next lines are laid out once these are shown: each handover is a turn of its own.
        layOutMoreAhead(std::move(ahead.job));
    }
    const float height = heightOf(*ahead.lines);
    for (const auto& more : std::vector(entry->waiting))
        (*more)(height, ahead.whole);
}

void layOutMoreAhead(std::shared_ptr<AheadJob> job)
{
    platform::dispatch::workThenReply<AheadLines>(ZKTextView::aheadQueue(),
        [job = std::move(job)]() mutable { return layOutNextLines(std::move(job)); }, showAheadLines);
}

// Starts laying `text` out ahead. The job is made on the worker: reading a long text for where it
// may be cut is work of its own, not the tap's.
void startLayingOutAhead(Text text, std::vector<ZKTextView::EmotionRun> emotions, TypesetKey key)
{
    platform::dispatch::workThenReply<AheadLines>(ZKTextView::aheadQueue(),
        [text = std::move(text), emotions = std::move(emotions), key = std::move(key)]() mutable {
            return layOutNextLines(std::make_shared<AheadJob>(std::move(text), std::move(emotions), std::move(key)));
        },
        showAheadLines);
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
    TypesetKey key{m_oldString, m_newString, width, whole, m_textsHash};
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
    TypesetKey key{probe->m_oldString, probe->m_newString, probe->layoutWidth(), true, probe->m_textsHash};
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
    startLayingOutAhead(probe->m_laidOutString, probe->m_emotions, std::move(key));
}

const ZKTextView::Typeset& ZKTextView::lines() const
{
    return linesThrough(std::numeric_limits<std::size_t>::max());
}

const ZKTextView::Typeset& ZKTextView::linesThrough(std::size_t count) const
{
    static const Typeset none;
    if (m_newString->empty())
        return none;
    return *typeset(count > kFirstLines);
}

const ZKTextView::Typeset& ZKTextView::linesThroughUnit(std::size_t end) const
{
    static const Typeset none;
    if (m_newString->empty())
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
    if (m_newString->empty())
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
        const double baseline = Typeset::kFirstBaseline + kLineHeight * static_cast<double>(i);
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
    if (m_newString->empty()) {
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
    std::weak_ptr<ZKTextView> weak = std::static_pointer_cast<ZKTextView>(shared_from_this());
    platform::dispatch::after(kFlashSeconds, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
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

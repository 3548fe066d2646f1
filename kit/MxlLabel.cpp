/*
 * Shows text in which emoji codes become pictures and links can be tapped. The source string is
 * kept apart from the displayed one: refresh rebuilds the displayed text, the emoji positions and
 * the links whenever the source or a parsing option changes. Sizing, drawing and hit testing all
 * go through layout(), which keeps their geometry in agreement. Positions are stored in UTF-16
 * units and converted to and from Pango's UTF-8 byte offsets where the two meet. A tap that starts
 * and ends on the same link is reported to the delegate.
 */
#include "kit/MxlLabel.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/LineBreaking.h"
#include "platform/graphics/PangoUnits.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "kit/EmotionTable.h"
#include "kit/ImageNamed.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

using platform::Range;

using platform::fromPango;
using platform::kObjectReplacementUtf8;
using platform::toPango;
// The character class leaves out the slash (0x2F), so a match stops where the next code begins and
// "/::)/::~" gives two matches. Ordinary text right behind a code is swallowed, though, which
// mutableAttributeStringWithEmojiText has to undo.
constexpr const char* kEmojiPattern = R"(/:[\x21-\x2E\x30-\x7E]{1,8})";
// A built-in match is "/:" plus 1 to 8 characters, so prefixes of 3 to 10 units are worth trying.
constexpr std::size_t kShortestPart = 3;
constexpr std::size_t kLongestPart = 10;
constexpr double kPressedWhite = 0.631;
constexpr double kCopyPressSeconds = 0.8;

// The prefix travels inside the link's value, as in "poundSign->#tea#", and lets didSelectLink
// recover the type from a plain string.
struct LinkKind {
    std::uint64_t type;
    const char* prefix;
    const char* pattern;
};

// findLinks compares an index into this array with the enum value Email, so the order here has to
// agree with the enum's. The order also settles overlaps, since earlier kinds are searched first.
const LinkKind kLinkKinds[] = {
    {MxlLabel::URL, "url->",
        R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))"},
    {MxlLabel::PhoneNumber, "phoneNumber->", R"(\d{3}-\d{8}|\d{3}-\d{7}|\d{4}-\d{8}|\d{4}-\d{7}|1+[358]+\d{9}|\d{8}|\d{7})"},
    {MxlLabel::Email, "email->", R"([A-Z0-9a-z\._%+-]+@([A-Za-z0-9-]+\.)+[A-Za-z]{2,4})"},
    {MxlLabel::At, "at->", R"(@[\u4e00-\u9fa5\w\-]+)"},
    {MxlLabel::PoundSign, "poundSign->", R"(#([\u4e00-\u9fa5\w\-]+)#)"},
};

const platform::Regex& linkRegex(std::size_t kind)
{
    // Compiled once, on first use, and shared by all labels. The results are dereferenced
    // unchecked, so a pattern added to the table must compile.
    static const std::vector<platform::Regex> compiled = [] {
        std::vector<platform::Regex> list;
        for (const auto& k : kLinkKinds)
            list.push_back(*platform::Regex::compile(k.pattern, {.caseInsensitive = true}));
        return list;
    }();
    return compiled[kind];
}

const platform::Regex& builtInEmojiRegex()
{
    static const platform::Regex regex = *platform::Regex::compile(kEmojiPattern, {.caseInsensitive = true});
    return regex;
}

bool overlaps(Range a, Range b)
{
    // Ranges are half open: one that ends at 3 and one that starts at 3 don't overlap.
    return a.location < b.end() && b.location < a.end();
}


// Pango colours have 16 bits per channel. Clamping comes before scaling so that the cast can't
// wrap; 0.631 becomes 41353.
guint16 channel(double value) { return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

void addAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end)
{
    attribute->start_index = static_cast<guint>(start);
    attribute->end_index = static_cast<guint>(end);
    // The list takes ownership of the attribute and sorts it by start index, so both indexes must
    // be set before this call.
    pango_attr_list_insert(list, attribute);
}

}

std::shared_ptr<MxlLabel> MxlLabel::make(const platform::Rect& frame)
{
    return std::make_shared<MxlLabel>(frame);
}

MxlLabel::MxlLabel(const platform::Rect& frame) : AttributedLabel(frame)
{
    commonInit();
}

void MxlLabel::commonInit()
{
    setUserInteractionEnabled(true);
    setNumberOfLines(0);
    setFont(platform::Font::systemFont(15));
    setTextColor(platform::Color::black());
    setBackgroundColor(platform::Color::clear());
    // The base setter is named explicitly because this class's own version would also run refresh.
    Label::setLineBreakMode(platform::LineBreakMode::CharWrap);
    setLineSpacing(1.0);
    setLinkColor(platform::Color::rgb(1, 0, 0));
}

const std::map<std::string, std::string>& MxlLabel::emojiDictionary()
{
    return EmotionTable::labelCodeTable();
}

void MxlLabel::setEmojiText(std::string text)
{
    m_emojiText = std::move(text);
    refresh();
}

void MxlLabel::refresh()
{
    // The pressed link and the emoji runs hold positions in the old text, so they go before the
    // text changes.
    m_pressedLink.reset();
    m_emojiRuns.clear();
    if (m_emojiText.empty()) {
        AttributedLabel::setText("");
        return;
    }
    if (m_disableEmoji) {
        AttributedLabel::setText(m_emojiText);
    } else {
        auto [shown, runs] = mutableAttributeStringWithEmojiText(m_emojiText);
        AttributedLabel::setText(std::move(shown));
        m_emojiRuns = std::move(runs);
    }
    // Links are searched in text(), which by now holds the placeholders, so their ranges line up
    // with what is drawn rather than with m_emojiText.
    findLinks();
    setNeedsDisplay();
}

// Copies the text between matches unchanged and puts one placeholder character where a known code
// stood, noting its position and image name. Take "Hi /::)ok" with a table that holds "/::)" but
// not "/::": the match is "/::)ok", its 4-unit prefix is found, the run is {3, 1} and "ok" is
// appended after the placeholder.
std::pair<std::string, std::vector<MxlLabel::EmojiRun>> MxlLabel::mutableAttributeStringWithEmojiText(
    const std::string& text) const
{
    const bool custom = m_customEmojiRegularExpression.has_value();
    const auto& regex = custom ? *m_customEmojiRegularExpression : builtInEmojiRegex();
    const auto& table = custom ? m_customEmojiDictionary : emojiDictionary();

    std::string shown;
    std::vector<EmojiRun> runs;
    std::size_t cursor = 0; // UTF-16
    auto append = [&](Range range) { shown += platform::utf16::substring(text, range); };
    for (const auto& match : regex.matches(text)) {
        const Range whole = match.range();
        append({cursor, whole.location - cursor});
        const std::string code = platform::utf16::substring(text, whole);
        std::size_t used = whole.length;
        auto found = table.find(code);
        // Only the built-in pattern is retried by prefix; a custom one has to match its codes
        // exactly. The whole match was looked up first, so a long code standing alone beats a
        // shorter one it begins with. Otherwise the shortest known prefix wins.
        if (found == table.end() && !custom && whole.length >= kShortestPart) {
            for (std::size_t part = kShortestPart; part <= std::min(whole.length, kLongestPart); ++part) {
                found = table.find(platform::utf16::substring(code, {0, part}));
                if (found != table.end()) {
                    used = part;
                    break;
                }
            }
        }
        if (found != table.end()) {
            // The position is taken before the placeholder is appended, so it is the placeholder's
            // own index. The run length of 1 relies on the placeholder being a single UTF-16 unit.
            runs.push_back({{platform::utf16::length(shown), 1}, found->second});
            shown += kObjectReplacementUtf8;
            append({whole.location + used, whole.length - used});
        } else {
            // An unknown code stays as typed.
            append(whole);
        }
        cursor = whole.end();
    }
    // Adds the tail, or the whole text if nothing matched. The min keeps the unsigned subtraction
    // from wrapping if cursor were past the end.
    append({cursor, platform::utf16::length(text) - std::min(cursor, platform::utf16::length(text))});
    return {std::move(shown), std::move(runs)};
}

void MxlLabel::findLinks()
{
    const std::string& shown = text();
    std::vector<Link> found;
    for (std::size_t kind = 0; kind < std::size(kLinkKinds); ++kind) {
        const bool common = kind <= Email;
        // The two switches work in opposite ways: the common kinds are searched unless disabled,
        // the At and PoundSign kinds only on request.
        if ((common && m_disableThreeCommon) || (!common && !m_isNeedAtAndPoundSign))
            continue;
        for (const auto& match : linkRegex(kind).matches(shown)) {
            const Range range = match.range();
            if (range.length == 0)
                continue;
            // The first kind to claim a stretch keeps it, so digits within a URL's path don't also
            // become a phone number.
            if (std::any_of(found.begin(), found.end(), [&](const Link& link) { return overlaps(link.range, range); }))
                continue;
            found.push_back({range, kLinkKinds[kind].prefix + platform::utf16::substring(shown, range)});
        }
    }
    for (auto& link : found)
        addLink(std::move(link.value), link.range);
}

// Like the other parsing options, this one reparses the stored source at once, so options and text
// can be set in any order.
void MxlLabel::setDisableEmoji(bool disable)
{
    m_disableEmoji = disable;
    refresh();
}

void MxlLabel::setDisableThreeCommon(bool disable)
{
    m_disableThreeCommon = disable;
    refresh();
}

void MxlLabel::setIsNeedAtAndPoundSign(bool need)
{
    m_isNeedAtAndPoundSign = need;
    refresh();
}

void MxlLabel::setLineBreakMode(platform::LineBreakMode mode)
{
    Label::setLineBreakMode(mode);
    refresh();
}

void MxlLabel::setCustomEmojiRegex(std::string pattern)
{
    m_customEmojiRegex = std::move(pattern);
    m_customEmojiRegularExpression.reset();
    // With an empty pattern the optional stays unset, which brings back both the built-in pattern
    // and the built-in table.
    if (!m_customEmojiRegex.empty())
        m_customEmojiRegularExpression = platform::Regex::compile(m_customEmojiRegex, {.caseInsensitive = true});
    refresh();
}

// This table is consulted only while a custom regex is set. With such a regex and an empty table,
// every match stays as typed. A name works with or without its ".plist" ending.
void MxlLabel::setCustomEmojiPlistName(std::string name)
{
    m_customEmojiPlistName = std::move(name);
    m_customEmojiDictionary.clear();
    if (!m_customEmojiPlistName.empty()) {
        std::string file = m_customEmojiPlistName;
        if (!file.ends_with(".plist"))
            file += ".plist";
        // Each step passes on a missing result, so a file that is absent, unreadable or not a
        // dictionary leaves the table empty.
        const auto path = platform::Bundle::mainBundle().pathForResource(file);
        const auto bytes = path ? platform::files::read(*path) : std::nullopt;
        const auto table = bytes ? platform::Value::fromPropertyList(*bytes) : std::nullopt;
        if (table && table->isDictionary()) {
            // Only text entries: a code must name an image.
            for (const auto& [code, image] : table->asDictionary()) {
                if (image.isText())
                    m_customEmojiDictionary.emplace(code, image.asText());
            }
        }
    }
    refresh();
}

double MxlLabel::emojiHeight() const
{
    return font().lineHeight();
}

// Builds a fresh layout on each call, so it reflects the current font, colours and pressed link.
// The caller owns the result and must release it with g_object_unref. A width that is infinite or
// not positive means no wrapping.
PangoLayout* MxlLabel::layout(double width) const
{
    const std::string& shown = text();
    PangoLayout* layout = platform::TextLayout::bareLayout(shown, font());
    pango_layout_set_spacing(layout, toPango(lineSpacing()));
    pango_layout_set_alignment(layout, textAlignment() == platform::TextAlignment::Center ? PANGO_ALIGN_CENTER
            : textAlignment() == platform::TextAlignment::Right                            ? PANGO_ALIGN_RIGHT
                                                                                           : PANGO_ALIGN_LEFT);
    if (std::isfinite(width) && width > 0) {
        // Rounded up so that the conversion to whole Pango units never makes the line narrower
        // than asked.
        pango_layout_set_width(layout, static_cast<int>(std::ceil(width * PANGO_SCALE)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }

    PangoAttrList* attributes = pango_attr_list_new();
    const double h = emojiHeight();
    const double ascent = 0.8 * 1.25 * h;
    // Pango measures y downwards from the baseline, hence the negative top. With h = 20 the ascent
    // is 20 and the box is 25 wide and 25 high: 20 above the baseline and 5 below.
    PangoRectangle box{0, -toPango(ascent), toPango(1.25 * h), toPango(ascent * 1.25)};
    for (const EmojiRun& run : m_emojiRuns) {
        // The shape attribute makes Pango reserve the box instead of using the placeholder's glyph
        // size; draw paints the picture there later.
        addAttribute(attributes, pango_attr_shape_new(&box, &box), platform::utf16::byteOffset(shown, run.range.location),
            platform::utf16::byteOffset(shown, run.range.end()));
    }
    const auto red = linkColor();
    for (const Link& link : links()) {
        const auto start = platform::utf16::byteOffset(shown, link.range.location);
        const auto end = platform::utf16::byteOffset(shown, link.range.end());
        addAttribute(attributes, pango_attr_foreground_new(channel(red.red), channel(red.green), channel(red.blue)), start, end);
        if (m_pressedLink && m_pressedLink->range == link.range) {
            const auto white = channel(kPressedWhite);
            addAttribute(attributes, pango_attr_background_new(white, white, white), start, end);
        }
    }
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list, so this one can be dropped.
    pango_attr_list_unref(attributes);
    // Done after the attributes are set, so that the layout being wrapped already has its emoji
    // boxes.
    if (std::isfinite(width) && width > 0 && lineBreakMode() == platform::LineBreakMode::CharWrap)
        platform::wrapByCharacters(layout);
    return layout;
}

platform::Point MxlLabel::layoutOrigin(PangoLayout* laidOut) const
{
    int width = 0;
    int height = 0;
    pango_layout_get_size(laidOut, &width, &height);
    // Text shorter than the bounds is centred vertically: 40 high in 100 starts 30 down. Taller
    // text is capped at the bounds' height, which makes the offset 0 and starts it at the top.
    const double textHeight = std::min(fromPango(height), std::max(0.0, bounds().height()));
    return {bounds().x(), bounds().y() + (bounds().height() - textHeight) / 2};
}

platform::Size MxlLabel::sizeThatFits(platform::Size size) const
{
    if (text().empty())
        return {0, 0};
    // A width of 0 or less asks for the unwrapped size; layout() sets no width when given
    // infinity.
    PangoLayout* laidOut = layout(size.width > 0 ? size.width : std::numeric_limits<double>::infinity());
    int width = 0;
    int height = 0;
    pango_layout_get_size(laidOut, &width, &height);
    g_object_unref(laidOut);
    return {fromPango(width), fromPango(height) + 1};
}

std::optional<platform::Rect> MxlLabel::emojiRect(std::size_t index) const
{
    if (index >= m_emojiRuns.size() || bounds().width() <= 0)
        return std::nullopt;
    PangoLayout* laidOut = layout(bounds().width());
    const platform::Point origin = layoutOrigin(laidOut);
    const auto byte = static_cast<int>(platform::utf16::byteOffset(text(), m_emojiRuns[index].range.location));
    PangoRectangle position;
    pango_layout_index_to_pos(laidOut, byte, &position);
    int line = 0;
    int x = 0;
    // The position call above gives x, but the picture hangs from the baseline, so the line number
    // is needed to walk the iterator to that line.
    pango_layout_index_to_line_x(laidOut, byte, FALSE, &line, &x);
    PangoLayoutIter* iter = pango_layout_get_iter(laidOut);
    for (int i = 0; i < line && pango_layout_iter_next_line(iter);)
        ++i;
    const double baseline = fromPango(pango_layout_iter_get_baseline(iter));
    pango_layout_iter_free(iter);
    g_object_unref(laidOut);

    const double h = emojiHeight();
    // These factors repeat the ones in layout() and have to change together with them, or the
    // picture won't fit its reserved box. With h = 20 the picture runs from 18 above the baseline
    // to 7 below it, 25 high like the box.
    const double ascent = 0.8 * 1.25 * h;
    const double descent = 0.25 * ascent;
    return platform::Rect{origin.x + fromPango(position.x), origin.y + baseline - ascent + 0.1 * h,
        fromPango(position.width), ascent + descent};
}

void MxlLabel::draw(platform::GraphicsContext& context, const platform::Rect&)
{
    if (text().empty() || bounds().width() <= 0)
        return;
    PangoLayout* laidOut = layout(bounds().width());
    const platform::Point origin = layoutOrigin(laidOut);
    cairo_t* cr = context.cairo();
    context.save();
    const auto colour = textColor();
    // This colour applies to text without a colour of its own; links carry a foreground attribute
    // that overrides it.
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, laidOut);
    g_object_unref(laidOut);
    // Pictures come after the text and land in the gaps it left. emojiRect lays out the text again
    // for each of them, with the same width and so the same result.
    for (std::size_t i = 0; i < m_emojiRuns.size(); ++i) {
        if (const auto rect = emojiRect(i))
            context.drawImage(*imageWithName(m_emojiRuns[i].imageName), *rect);
    }
    context.restore();
}

std::optional<platform::ui::AttributedLabel::Link> MxlLabel::emojiLinkAtPoint(platform::Point point) const
{
    if (text().empty() || bounds().width() <= 0)
        return std::nullopt;
    PangoLayout* laidOut = layout(bounds().width());
    const platform::Point origin = layoutOrigin(laidOut);
    int byte = 0;
    int trailing = 0;
    const bool inside = pango_layout_xy_to_index(laidOut, toPango(point.x - origin.x), toPango(point.y - origin.y), &byte, &trailing);
    g_object_unref(laidOut);
    // For a point outside the text Pango still reports the nearest character, so without this test
    // a tap beside a link could select it.
    if (!inside)
        return std::nullopt;
    // Pango answers with a byte offset, while link ranges count UTF-16 units.
    const std::size_t index = platform::utf16::unitOffset(text(), static_cast<std::size_t>(byte));
    for (const Link& link : links()) {
        if (index >= link.range.location && index < link.range.end())
            return link;
    }
    return std::nullopt;
}

void MxlLabel::touchesBegan(const platform::ui::Touch& touch)
{
    // A touch on a link is kept here and redrawn with a highlight; the base class sees only
    // touches elsewhere.
    m_pressedLink = emojiLinkAtPoint(touch.locationIn(this));
    if (m_pressedLink)
        setNeedsDisplay();
    else
        Label::touchesBegan(touch);
}

void MxlLabel::touchesEnded(const platform::ui::Touch& touch)
{
    auto pressed = std::move(m_pressedLink);
    // Moving from an optional leaves it engaged, so the reset is what really ends the press and
    // removes the highlight on the next draw.
    m_pressedLink.reset();
    if (!pressed) {
        Label::touchesEnded(touch);
        return;
    }
    setNeedsDisplay();
    // The whole link is compared, not the point, so the finger may slide within a link, but
    // lifting it elsewhere selects nothing.
    if (emojiLinkAtPoint(touch.locationIn(this)) == pressed)
        didSelectLink(pressed->value);
}

void MxlLabel::touchesCancelled(const platform::ui::Touch& touch)
{
    m_pressedLink.reset();
    Label::touchesCancelled(touch);
}

void MxlLabel::didSelectLink(const std::string& replacement)
{
    for (const auto& kind : kLinkKinds) {
        const std::string_view prefix = kind.prefix;
        if (!replacement.starts_with(prefix))
            continue;
        if (auto delegate = emojiDelegate())
            delegate->qwEmojiLabel(*this, replacement.substr(prefix.size()), kind.type);
    }
}

void MxlLabel::registerCopyAction()
{
    if (m_copyEnableAlready)
        return;
    m_copyEnableAlready = true;
    setUserInteractionEnabled(true);
    // The label owns its recognizer, which holds the action, so a strong pointer here would keep
    // the label alive for good. shared_from_this also means the label must already be held by a
    // shared_ptr.
    std::weak_ptr<MxlLabel> weak = std::static_pointer_cast<MxlLabel>(shared_from_this());
    auto action = [weak](platform::ui::GestureRecognizer& press) {
        if (auto self = weak.lock())
            self->longPressAction(press);
    };
    for (const auto& recognizer : gestureRecognizers()) {
        if (recognizer->className() == "LongPressGestureRecognizer") {
            // An existing long press recognizer is shared and keeps its own duration; the 0.8
            // seconds apply only to one created below.
            recognizer->addTarget(action);
            return;
        }
    }
    auto press = platform::ui::LongPressGestureRecognizer::make(action);
    press->setMinimumPressDuration(kCopyPressSeconds);
    addGestureRecognizer(press);
}

void MxlLabel::longPressAction(platform::ui::GestureRecognizer& press)
{
    if (press.view().get() != this)
        return;
    setBackgroundColor(platform::Color::gray(0.85));
    // Later states of the same press stop here, so one press opens one sheet.
    if (press.state() != platform::ui::GestureRecognizer::State::Began)
        return;
    auto window = platform::ui::Application::sharedApplication().keyWindow();
    auto front = window ? window->topPresentedViewController() : nullptr;
    if (!front)
        return;
    auto sheet = platform::ui::AlertController::make(std::nullopt, std::nullopt, platform::ui::AlertController::Style::ActionSheet);
    // Held weakly because the sheet may outlive the label.
    std::weak_ptr<MxlLabel> weak = std::static_pointer_cast<MxlLabel>(shared_from_this());
    auto restore = [weak](platform::ui::AlertAction&) {
        if (auto self = weak.lock())
            self->setBackgroundColor(platform::Color::clear());
    };
    sheet->addAction(platform::ui::AlertAction::make("取消", platform::ui::AlertAction::Style::Cancel, restore));
    sheet->addAction(platform::ui::AlertAction::make("复制", platform::ui::AlertAction::Style::Destructive, restore));
    front->present(sheet, true);
}

bool MxlLabel::initPlist()
{
    static const char* kCodes = "/::)/::~/::B/::|/:8-)/::</::$/::X/::Z/::'(/::-|/::@/::P/::D/::O/::(/::+/:--b/::Q/::T/:,@P/:,@-D/::d/:,@o/::g/:|-)/::!/::L/::>/::,@/:,@f/::-S/:?/:,@x/:,@@/::8/:,@!/:!!!/:xx/:bye/:wipe/:dig/:handclap/:&-(/:B-)/:<@/:@>/::-O/:>-|/:P-(/::'|/:X-)/::*/:@x/:8*/:pd/:<W>/:beer/:basketb/:oo/:coffee/:eat/:pig/:rose/:fade/:showlove/:heart/:break/:cake/:li/:bome/:kn/:footb/:ladybug/:shit/:moon/:sun/:gift/:hug/:strong/:weak/:share/:v/:@)/:jj/:@@/:bad/:lvu/:no/:ok/:love/:<L>/:jump/:shake/:<O>/:circle/:kotow/:turn/:skip/:oY";
    platform::Value::Array codes;
    platform::Value::Dictionary table;
    // The packed string can be split by the same pattern that finds codes in messages, as each
    // code begins with a slash.
    for (const auto& match : builtInEmojiRegex().matches(kCodes)) {
        const std::string code = platform::utf16::substring(kCodes, match.range());
        codes.push_back(code);
        // The size is read after the push, so numbering starts at 1: "/::)" maps to Expression_1
        // and "/::~" to Expression_2.
        table[code] = "Expression_" + std::to_string(codes.size());
    }
    const auto documents = platform::Sandbox::documents();
    const auto listPath = documents / "expression.plist";
    const auto tablePath = documents / "expressionImage.plist";
    // The count is logged before the next statement moves the array away.
    platform::Log::write(listPath.string() + ",length:" + std::to_string(codes.size()));
    const bool listWritten = platform::files::writeAtomically(listPath, platform::Value(std::move(codes)).toXml());
    if (listWritten)
        platform::Log::write("归档expression.plist成功");
    platform::Log::write(tablePath.string() + ",length:" + std::to_string(table.size()));
    const bool tableWritten = platform::files::writeAtomically(tablePath, platform::Value(std::move(table)).toXml());
    if (tableWritten)
        platform::Log::write("归档到expressionImage.plist成功");
    // Both files are attempted even if the first fails; success needs both.
    return listWritten && tableWritten;
}

}

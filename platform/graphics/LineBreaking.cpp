#include "platform/graphics/LineBreaking.h"

#include <pango/pango.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

bool isWrapPunctuation(gunichar c)
{
    return g_unichar_ispunct(c) && !g_unichar_isspace(c);
}

// Characters whose layout can depend on text after them: right-to-left scripts with their
// numbers and presentation forms, direction marks, embeddings and isolates, and the scripts
// whose words are found with a dictionary (Thai, Lao, Myanmar, Khmer).
bool laidOutWithWhatFollows(gunichar c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
        (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x061C || (c >= 0x200E && c <= 0x200F) ||
        (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0x0E00 && c <= 0x0EFF) ||
        (c >= 0x1000 && c <= 0x109F) || (c >= 0x1780 && c <= 0x17FF) || (c >= 0xA9E0 && c <= 0xA9FF) ||
        (c >= 0xAA60 && c <= 0xAA7F) || (c >= 0x19E0 && c <= 0x19FF);
}

// A letter of a script of its own (not one shared by all scripts): it sets the script of the
// neutral characters before it and, outside the right-to-left ranges, the paragraph's direction.
bool settlesDirectionAndScript(gunichar c)
{
    switch (g_unichar_type(c)) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
        break;
    default:
        return false;
    }
    const GUnicodeScript script = g_unichar_get_script(c);
    return script != G_UNICODE_SCRIPT_COMMON && script != G_UNICODE_SCRIPT_INHERITED && script != G_UNICODE_SCRIPT_UNKNOWN;
}

struct Span {
    int start; // bytes
    int end;
};

// What the rules below ask of a character.
enum CharacterKind : unsigned char {
    kWrapPunctuation = 1,
    kSpace = 2,
    // Of a script that Pango breaks by its common rules alone (it tailors them for Arabic, Thai
    // and the Indic scripts, found run by run).
    kCommonRules = 4,
    // Pango adds no hyphen where a line breaks after it: not a letter of a script of words, nor
    // a soft hyphen.
    kNoHyphenAfter = 8,
    // A CJK unified ideograph (U+4E00 to U+9FFF): of the line-breaking class ID.
    kIdeograph = 16,
};

bool isIdeograph(gunichar c)
{
    return c >= 0x4E00 && c <= 0x9FFF;
}

unsigned char kindOf(gunichar c)
{
    unsigned char kind = 0;
    if (isWrapPunctuation(c))
        kind |= kWrapPunctuation;
    if (g_unichar_isspace(c))
        kind |= kSpace;
    if (isIdeograph(c))
        kind |= kIdeograph;
    const GUnicodeScript script = g_unichar_get_script(c);
    // Han, kana and CJK punctuation; ASCII but its letters (Latin has rules of its own in some of
    // Pango's versions).
    if ((c < 0x80 && !g_ascii_isalpha(static_cast<gchar>(c))) || (c >= 0x3000 && c <= 0x9FFF)) {
        kind |= kCommonRules;
    } else {
        switch (script) {
        case G_UNICODE_SCRIPT_COMMON:
        case G_UNICODE_SCRIPT_INHERITED:
        case G_UNICODE_SCRIPT_HAN:
        case G_UNICODE_SCRIPT_HIRAGANA:
        case G_UNICODE_SCRIPT_KATAKANA:
        case G_UNICODE_SCRIPT_BOPOMOFO:
        case G_UNICODE_SCRIPT_HANGUL:
            kind |= kCommonRules;
            break;
        default:
            break;
        }
    }
    switch (script) {
    case G_UNICODE_SCRIPT_COMMON:
        if (c != 0x00AD)
            kind |= kNoHyphenAfter;
        break;
    case G_UNICODE_SCRIPT_HAN:
    case G_UNICODE_SCRIPT_HANGUL:
    case G_UNICODE_SCRIPT_HIRAGANA:
    case G_UNICODE_SCRIPT_KATAKANA:
        kind |= kNoHyphenAfter;
        break;
    default:
        break;
    }
    return kind;
}

// Posts are Chinese with some ASCII: their characters' kinds come from a table or a range, the
// rest from GLib. The byte after a lead is a continuation byte in a layout's text (Pango marks
// what is not well-formed with bytes that start nothing).
unsigned char kindAt(const char* p, const char*& next)
{
    static const auto ascii = [] {
        std::array<unsigned char, 0x80> kinds{};
        for (gunichar c = 0; c < kinds.size(); ++c)
            kinds[c] = kindOf(c);
        return kinds;
    }();
    const auto lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x80) {
        next = p + 1;
        return ascii[lead];
    }
    // The CJK Unified Ideographs, U+4E00 to U+9FFF: letters of the Han script.
    if (lead >= 0xE4 && lead <= 0xE9 && (lead > 0xE4 || static_cast<unsigned char>(p[1]) >= 0xB8)) {
        next = p + 3;
        return kCommonRules | kNoHyphenAfter | kIdeograph;
    }
    next = g_utf8_next_char(p);
    return kindOf(g_utf8_get_char(p));
}

// Where a line of the text may start, by Pango's rules for Chinese over the whole paragraph.
// Kept by each thread from one text to the next: a feed breaks a thousand posts.
struct BreakRules {
    std::vector<PangoLogAttr> rules;   // one per character, and one past the end
    std::vector<int> starts;           // each character's first byte, and the text's length
    std::vector<unsigned char> kinds;  // each character's CharacterKind bits
};

// The text's characters, read once; its rules are found only for texts of two or more.
BreakRules& charactersOf(const char* text, int length)
{
    thread_local BreakRules found;
    found.starts.clear();
    found.kinds.clear();
    const char* end = text + length;
    for (const char* p = text; p < end;) {
        found.starts.push_back(static_cast<int>(p - text));
        found.kinds.push_back(kindAt(p, p));
    }
    found.starts.push_back(length);
    return found;
}

// The positions whose rules are read: where punctuation meets a neighbour, and after white space.
bool isRuleRead(const BreakRules& found, std::size_t position)
{
    const unsigned char before = found.kinds[position - 1];
    return ((before | found.kinds[position]) & kWrapPunctuation) || (before & kSpace);
}

// The rule at a position that its two characters settle whatever surrounds them; absent for any
// other pair. An ideograph or an emotion's object before closing punctuation or an exclamation
// never breaks (no rule that could comes before the one joining them); such punctuation before an
// ideograph, and an object beside an ideograph or after a digit, always may (no rule joins them).
std::optional<bool> settledBreak(const char* text, const BreakRules& found, std::size_t position)
{
    auto isObject = [&](std::size_t character) {
        return std::string_view(text + found.starts[character], static_cast<std::size_t>(found.starts[character + 1] - found.starts[character]))
            == "\uFFFC";
    };
    auto closes = [&](std::size_t character) {
        if (!(found.kinds[character] & kWrapPunctuation))
            return false;
        const GUnicodeBreakType type = g_unichar_break_type(g_utf8_get_char(text + found.starts[character]));
        return type == G_UNICODE_BREAK_CLOSE_PUNCTUATION || type == G_UNICODE_BREAK_EXCLAMATION;
    };
    auto isIdeographAt = [&](std::size_t character) { return (found.kinds[character] & kIdeograph) != 0; };
    const std::size_t before = position - 1;
    if ((isIdeographAt(before) || isObject(before)) && closes(position))
        return false;
    if (isIdeographAt(position) && (closes(before) || isObject(before)))
        return true;
    if (isObject(position) && (isIdeographAt(before) || g_ascii_isdigit(text[found.starts[before]])))
        return true;
    return std::nullopt;
}

// The common rules for the positions read, found over stretches of the text around them. No rule
// of line breaking joins across two ideographs in a row, nor carries anything past them either
// way (their class, ID, is in no sequence the rules look for), so a stretch from such a pair
// before a position to such a pair after it breaks there as the whole text does. A post is mostly
// ideographs with a few marks of punctuation: its stretches are a fraction of it.
void findCommonRulesAround(const char* text, BreakRules& found)
{
    const std::size_t characters = found.kinds.size();
    auto pairAt = [&found](std::size_t first) { return (found.kinds[first] & found.kinds[first + 1] & kIdeograph) != 0; };
    std::vector<PangoLogAttr> stretchRules;
    std::size_t foundThrough = 0; // positions up to here have their rules
    for (std::size_t position = 1; position < characters; ++position) {
        if (position <= foundThrough || !isRuleRead(found, position))
            continue;
        if (const auto settled = settledBreak(text, found, position)) {
            found.rules[position].is_line_break = *settled;
            continue;
        }
        std::size_t start = position >= 2 ? position - 2 : 0;
        while (start > 0 && !pairAt(start))
            --start;
        std::size_t last = position; // the stretch's positions are found through here
        while (last + 1 < characters && !pairAt(last))
            ++last;
        const std::size_t end = std::min(last + 2, characters);
        const int from = found.starts[start];
        const auto count = static_cast<int>(end - start);
        stretchRules.assign(static_cast<std::size_t>(count) + 1, PangoLogAttr{});
        pango_default_break(text + from, found.starts[end] - from, nullptr, stretchRules.data(), count + 1);
        // The stretch's first position is its start, not the text's (but at the text's own start).
        const std::size_t first = start == 0 ? 0 : 1;
        std::copy(stretchRules.begin() + static_cast<long>(first), stretchRules.begin() + static_cast<long>(last - start) + 1,
            found.rules.begin() + static_cast<long>(start + first));
        foundThrough = last;
    }
}

void findRules(const char* text, int length, BreakRules& found)
{
    const auto characters = static_cast<int>(found.kinds.size());
    found.rules.assign(static_cast<std::size_t>(characters) + 1, PangoLogAttr{});
    // The common rules are the whole of them for most posts: the run-by-run search for scripts
    // with rules of their own is spared.
    const bool common = std::all_of(found.kinds.begin(), found.kinds.end(), [](unsigned char kind) { return kind & kCommonRules; });
    if (common)
        findCommonRulesAround(text, found);
    else
        pango_get_log_attrs(text, length, -1, pango_language_from_string("zh-cn"), found.rules.data(), characters + 1);
}

// Spans of the text, in order, where punctuation meets its neighbours and the rules allow no break.
std::vector<Span> unbreakableSpans(const BreakRules& found)
{
    const auto characters = static_cast<int>(found.starts.size()) - 1;
    const auto& starts = found.starts;
    std::vector<Span> spans;
    for (int i = 1; i < characters; ++i) {
        const unsigned char before = found.kinds[static_cast<std::size_t>(i - 1)];
        const unsigned char after = found.kinds[static_cast<std::size_t>(i)];
        const bool punctuationMeets = ((before | after) & kWrapPunctuation) != 0;
        if (!punctuationMeets || found.rules[static_cast<std::size_t>(i)].is_line_break || ((before | after) & kSpace))
            continue;
        const int start = starts[static_cast<std::size_t>(i - 1)];
        const int end = starts[static_cast<std::size_t>(i + 1)];
        if (!spans.empty() && spans.back().end > start)
            spans.back().end = end;
        else
            spans.push_back({start, end});
    }
    return spans;
}

// Pango shapes the rest of an item again for every line it breaks off it, so a paragraph that is
// one item (digits and punctuation, or one script in one font) costs the square of its length.
// Items end where a line may break after white space, which shaping never joins across; where
// depends only on the neighbouring characters, so a piece of a text is cut as the whole is.
std::vector<int> itemEnds(const BreakRules& found)
{
    std::vector<int> ends;
    for (std::size_t i = 1; i + 1 < found.starts.size(); ++i) {
        if (found.rules[i].is_line_break && found.rules[i - 1].is_white)
            ends.push_back(found.starts[i]);
    }
    return ends;
}

// Sets the layout's attributes to `base` with hyphens kept out of broken words, breaks forbidden
// strictly inside each span not dropped and the items ended at `ends`.
void keepTogether(PangoLayout* layout, PangoAttrList* base, bool mayTakeHyphens, const std::vector<Span>& spans,
    const std::vector<bool>& dropped, const std::vector<int>& ends)
{
    PangoAttrList* list = base ? pango_attr_list_copy(base) : pango_attr_list_new();
    // A word broken between two lines takes no hyphen: the break is a character wrap, not a
    // hyphenation. Texts Pango would hyphenate nowhere go without the attribute, which every
    // item of the layout would copy.
    if (mayTakeHyphens)
        pango_attr_list_insert(list, pango_attr_insert_hyphens_new(FALSE));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (dropped[i])
            continue;
        PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
        keep->start_index = static_cast<guint>(spans[i].start);
        keep->end_index = static_cast<guint>(spans[i].end);
        pango_attr_list_insert(list, keep);
    }
    // Font fallback is on by default: the attribute changes nothing but where items end.
    int start = 0;
    for (const int end : ends) {
        PangoAttribute* item = pango_attr_fallback_new(TRUE);
        item->start_index = static_cast<guint>(start);
        item->end_index = static_cast<guint>(end);
        pango_attr_list_insert(list, item);
        start = end;
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

// Marks the kept spans wider than the layout: each overruns the line it stands on.
bool markOverwideSpans(PangoLayout* layout, const std::vector<Span>& spans, std::vector<bool>& dropped)
{
    const int width = pango_layout_get_width(layout);
    const char* text = pango_layout_get_text(layout);
    bool any = false;
    std::size_t next = 0;
    for (GSList* item = pango_layout_get_lines_readonly(layout); item && next < spans.size(); item = item->next) {
        auto* line = static_cast<PangoLayoutLine*>(item->data);
        const int lineEnd = line->start_index + line->length;
        while (next < spans.size() && spans[next].end <= line->start_index)
            ++next;
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        if (logical.width <= width)
            continue;
        for (std::size_t i = next; i < spans.size() && spans[i].start < lineEnd; ++i) {
            int left = 0;
            int right = 0;
            pango_layout_line_index_to_x(line, spans[i].start, FALSE, &left);
            const int last = static_cast<int>(g_utf8_prev_char(text + spans[i].end) - text);
            pango_layout_line_index_to_x(line, last, TRUE, &right);
            if (std::abs(right - left) > width) {
                dropped[i] = true;
                any = true;
            }
        }
    }
    return any;
}

}

void wrapByCharacters(PangoLayout* layout)
{
    pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    const char* text = pango_layout_get_text(layout);
    const auto length = static_cast<int>(std::strlen(text));
    BreakRules& found = charactersOf(text, length);
    if (found.kinds.size() < 2)
        return;
    findRules(text, length, found);
    const std::vector<Span> spans = unbreakableSpans(found);
    const std::vector<int> ends = itemEnds(found);
    // The attributes given, kept while the layout takes others.
    PangoAttrList* base = pango_layout_get_attributes(layout);
    if (base)
        pango_attr_list_ref(base);
    const bool mayTakeHyphens = !std::all_of(found.kinds.begin(), found.kinds.end(), [](unsigned char kind) { return kind & kNoHyphenAfter; });
    std::vector<bool> dropped(spans.size(), false);
    keepTogether(layout, base, mayTakeHyphens, spans, dropped, ends);
    // A span wider than the line has nowhere to go: it breaks where it must, as though it held no
    // punctuation (browsers drop the rules there too).
    if (!spans.empty() && pango_layout_get_width(layout) >= 0 && markOverwideSpans(layout, spans, dropped))
        keepTogether(layout, base, mayTakeHyphens, spans, dropped, ends);
    if (base)
        pango_attr_list_unref(base);
    // A thread that once broke a long text does not keep its size.
    constexpr std::size_t kKeptCharacters = 16 * 1024;
    if (found.kinds.capacity() > kKeptCharacters)
        found = BreakRules{};
}

bool beginningLaysOutAsWhole(std::string_view beginning)
{
    if (!g_utf8_validate(beginning.data(), static_cast<gssize>(beginning.size()), nullptr))
        return false;
    // Earlier paragraphs are laid out on their own, whatever follows them.
    std::size_t start = 0;
    for (std::size_t i = 0; i < beginning.size(); ++i) {
        if (beginning[i] == '\n' || beginning[i] == '\r')
            start = i + 1;
        else if (beginning.substr(i, 3) == "\u2029")
            start = i + 3;
    }
    bool settled = false;
    const char* end = beginning.data() + beginning.size();
    for (const char* p = beginning.data() + start; p < end; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (laidOutWithWhatFollows(c))
            return false;
        settled = settled || settlesDirectionAndScript(c);
    }
    return settled;
}

std::vector<ByteRange> paragraphsLaidOutWithWhatFollows(std::string_view text)
{
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return {{0, text.size()}};
    std::vector<ByteRange> paragraphs;
    std::size_t start = 0;
    bool held = false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; p < end; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        held = held || laidOutWithWhatFollows(c);
        const bool breaks = c == 0x2029 || (c == '\r' && (p + 1 == end || p[1] != '\n')) || c == '\n';
        if (!breaks)
            continue;
        const auto next = static_cast<std::size_t>(g_utf8_next_char(p) - begin);
        if (held)
            paragraphs.push_back({start, next});
        start = next;
        held = false;
    }
    if (held)
        paragraphs.push_back({start, text.size()});
    return paragraphs;
}

bool lineLaysOutAlone(std::string_view text, std::size_t byte)
{
    return byte < text.size() && settlesDirectionAndScript(g_utf8_get_char(text.data() + byte));
}

}

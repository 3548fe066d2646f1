/*
 * Turns HTML into a flat list of text and image blocks in one forward pass, without building a
 * tree. Reader::read alternates between text runs, which appendText decodes and collapses into
 * m_current, and markup, which tag() turns into link, line break, image or block changes. The two
 * meet in m_current, m_pendingSpace and m_link: flush() stores the finished text in m_blocks and
 * clears it for the next block, so whatever starts or ends a block has to go through it. Reading
 * stops once maxBlocks blocks are stored.
 */
#include "platform/ui/WebPageText.h"

#include "platform/ui/WebPageParser.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace platform::ui {

// Named apart from the page parser's helpers, which share a unity batch with these.
namespace {
namespace page_text {

using Kind = WebPageBlock::Kind;

constexpr char32_t kReplacement = 0xFFFD;

// These helpers know ASCII only and so do not depend on the locale; bytes of multi-byte characters
// pass through lower unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// U+00A0 is not in this set, so a no-break space written as &#160; is kept and not collapsed.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The needle must already be lower case, since only the text's side is lowered. Gives npos when
// nothing matches or `from` leaves too little text.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from)
{
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && lower(text[i + j]) == needle[j])
            ++j;
        if (j == needle.size())
            return i;
    }
    return std::string_view::npos;
}

// Expects a code point up to U+10FFFF, which nextChar and numericEntity ensure. U+20AC takes the
// three-byte branch: 0x20AC >> 12 is 2, giving E2, then the next two groups of six bits give 82
// and AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character starting at `i` and its length in bytes; a byte that starts no well-formed
// sequence is one U+FFFD.
std::pair<char32_t, std::size_t> nextChar(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t c = 0;
    // The allowed range of the second byte. It is narrowed below for some lead bytes; later bytes
    // are checked against the plain 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // give a surrogate (D800 to DFFF).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {kReplacement, 1};
    }
    // A sequence cut off by the end of the text counts as one bad byte, so the caller moves on by
    // one and looks at the rest again.
    if (i + length > text.size())
        return {kReplacement, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
            return {kReplacement, 1};
        c = (c << 6) | (b & 0x3F);
    }
    return {c, length};
}

// Takes what follows the "#": "65" and "x41" both give U+0041. Nullopt means it is not a number,
// and the caller then shows the entity as written.
std::optional<char32_t> numericEntity(std::string_view digits)
{
    const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex)
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    // The caller passes at most 11 characters, so even ten hex digits (40 bits) fit without
    // overflow.
    std::uint64_t value = 0;
    for (char d : digits) {
        int v = -1;
        if (isDigit(d))
            v = d - '0';
        else if (hex && lower(d) >= 'a' && lower(d) <= 'f')
            v = lower(d) - 'a' + 10;
        if (v < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(v);
    }
    // A well-formed number that names no usable character (zero, a surrogate, or past U+10FFFF)
    // becomes U+FFFD instead of staying as typed.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacement;
    return static_cast<char32_t>(value);
}

// Entities a page's text commonly uses; others are shown as written.
std::string decodeEntities(std::string_view text)
{
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
        {"copy", "\u00A9"}, {"reg", "\u00AE"}, {"middot", "\u00B7"}, {"times", "\u00D7"}, {"yen", "\u00A5"},
        {"ndash", "\u2013"}, {"mdash", "\u2014"}, {"lsquo", "\u2018"}, {"rsquo", "\u2019"},
        {"ldquo", "\u201C"}, {"rdquo", "\u201D"}, {"hellip", "\u2026"},
    };
    constexpr std::size_t kLongestName = 12;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i + 1) : std::string_view::npos;
        // A lone "&", or one whose next semicolon is more than 12 characters after it, is ordinary
        // text: "Q&A" stays as it is.
        if (semicolon == std::string_view::npos || semicolon - i - 1 > kLongestName) {
            out += text[i++];
            continue;
        }
        const std::string_view name = text.substr(i + 1, semicolon - i - 1);
        std::optional<std::string> value;
        if (!name.empty() && name[0] == '#') {
            if (auto c = numericEntity(name.substr(1))) {
                value.emplace();
                appendUtf8(*value, *c);
            }
        } else {
            for (const auto& [entity, replacement] : kNamed) {
                if (entity == name)
                    value = std::string(replacement);
            }
        }
        if (!value) {
            // Only the "&" is copied and reading goes on right after it, so in "&x &lt;" the
            // unknown "x &lt" fails first and "&lt;" is still decoded.
            out += text[i++];
            continue;
        }
        out += *value;
        // Goes on after the semicolon, so decoded text is not decoded again: "&amp;lt;" gives
        // "&lt;", not "<".
        i = semicolon + 1;
    }
    return out;
}

// One-line form of a text: runs of white space become one space, both ends are trimmed and control
// characters dropped. Going through nextChar also turns malformed bytes into U+FFFD.
std::string collapsed(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = nextChar(text, i);
        i += length;
        if (isSpace(c)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else if (c >= 0x20 && c != 0x7F) {
            appendUtf8(out, c);
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Reads the leading digits of an attribute and ignores the rest: "50%" gives 50, "12.5" gives 12,
// "auto" or a missing attribute gives 0.
double dimension(std::string_view tag, std::string_view name)
{
    const auto value = WebPageParser::attribute(tag, name);
    if (!value)
        return 0;
    double number = 0;
    for (char d : *value) {
        if (!isDigit(d))
            break;
        // Capped at each step, so a long row of digits stays at 10000.
        number = std::min(number * 10 + (d - '0'), 10000.0);
    }
    return number;
}

// Expects a lower-case name, as markup() builds it. h3 to h6 share Heading3; "hr" fails the digit
// test and is left to isBlockTag.
std::optional<Kind> headingKind(std::string_view name)
{
    if (name.size() != 2 || name[0] != 'h' || name[1] < '1' || name[1] > '6')
        return std::nullopt;
    return name[1] == '1' ? Kind::Heading1 : name[1] == '2' ? Kind::Heading2 : Kind::Heading3;
}

// Tags that break the text into blocks. One missing here, such as span or b, lets its text run on
// in the current block.
bool isBlockTag(std::string_view name)
{
    static const std::string_view kBlocks[] = {"address", "article", "aside", "blockquote", "body", "caption",
        "center", "dd", "details", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "header",
        "hr", "html", "li", "main", "nav", "ol", "p", "pre", "section", "summary", "table", "tr", "ul"};
    return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

// Elements whose content is not text a reader sees.
bool isSkipped(std::string_view name)
{
    static const std::string_view kSkipped[] = {"head", "noscript", "script", "style", "svg", "template", "title"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

// Serves one read() only, as the result is moved out. It keeps a view of the HTML, which must
// outlive it; the blocks own their strings.
class Reader {
public:
    Reader(std::string_view html, std::size_t maxBlocks) : m_html(html), m_maxBlocks(maxBlocks) {}

    std::vector<WebPageBlock> read()
    {
        std::size_t i = 0;
        while (i < m_html.size() && !full()) {
            const std::size_t open = m_html.find('<', i);
            if (open == std::string_view::npos) {
                appendText(m_html.substr(i));
                break;
            }
            appendText(m_html.substr(i, open - i));
            i = markup(open);
        }
        // Text after the last block tag has nothing else to end it. If the limit is already
        // reached, flush() drops it.
        flush();
        return std::move(m_blocks);
    }

private:
    bool full() const { return m_blocks.size() >= m_maxBlocks; }

    // Reads the markup starting with the "<" at `at`; returns where text goes on.
    std::size_t markup(std::size_t at)
    {
        const std::size_t size = m_html.size();
        if (m_html.substr(at, 4) == "<!--") {
            const std::size_t end = m_html.find("-->", at + 4);
            // An unclosed comment hides the rest of the page.
            return end == std::string_view::npos ? size : end + 3;
        }
        std::size_t i = at + 1;
        if (i < size && (m_html[i] == '!' || m_html[i] == '?')) {
            const std::size_t end = m_html.find('>', i);
            return end == std::string_view::npos ? size : end + 1;
        }
        const bool closing = i < size && m_html[i] == '/';
        if (closing)
            ++i;
        // A "<" that no letter follows is text, so "a < b" is shown whole. Returning at + 1 moves
        // past it, which keeps read() from finding the same "<" forever.
        if (i >= size || !isAlpha(m_html[i])) {
            appendText("<");
            return at + 1;
        }
        std::string name;
        while (i < size && (isAlpha(m_html[i]) || isDigit(m_html[i])))
            name += lower(m_html[i++]);
        const std::size_t end = tagEnd(i);
        // tagEnd gives the page's size when there is no ">", and adding one to that would point
        // past the end.
        const std::size_t next = end == size ? size : end + 1;
        // Only an opening tag skips content; a stray closing tag such as </style> falls through to
        // tag(), which does nothing with it.
        if (!closing && isSkipped(name))
            return skipElement(name, next);
        tag(name, closing, m_html.substr(i, end - i));
        return next;
    }

    // The ">" ending a tag whose attributes start at `from` (quoted values may hold ">"); the end
    // of the page when there is none.
    std::size_t tagEnd(std::size_t from) const
    {
        // A quote opens a value only right after "=", white space aside. In <a title="x > y"> the
        // first ">" is passed over, while an apostrophe elsewhere in the tag does not start a
        // value.
        char quote = 0;
        char previous = 0;
        for (std::size_t i = from; i < m_html.size(); ++i) {
            const char c = m_html[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if ((c == '"' || c == '\'') && previous == '=') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
            if (!isSpace(static_cast<unsigned char>(c)))
                previous = c;
        }
        // Reached when a quote is never closed. Taking the first ">" regardless of quotes keeps
        // one lost quote mark from swallowing the page.
        const std::size_t plain = m_html.find('>', from);
        return plain == std::string_view::npos ? m_html.size() : plain;
    }

    // Jumps over the content without parsing it, so a "<" inside a script or style is not taken
    // for a tag. With no closing tag the rest of the page is skipped, except for a head.
    std::size_t skipElement(const std::string& name, std::size_t from) const
    {
        const std::size_t close = findNoCase(m_html, "</" + name, from);
        if (close == std::string_view::npos) {
            // A head left open ends where the body starts.
            const std::size_t body = name == "head" ? findNoCase(m_html, "<body", from) : std::string_view::npos;
            return body == std::string_view::npos ? m_html.size() : body;
        }
        const std::size_t end = m_html.find('>', close);
        return end == std::string_view::npos ? m_html.size() : end + 1;
    }

    // Turns one tag into changes of the current block. A closing tag is not matched to its opening
    // one: any closing block tag ends the block being read.
    void tag(std::string_view name, bool closing, std::string_view attributes)
    {
        if (name == "a") {
            // Links do not nest: a new <a> ends the one before it, even when its </a> is missing.
            closeLink();
            if (!closing)
                openLink(WebPageParser::attribute(attributes, "href").value_or(""));
        } else if (name == "br") {
            lineBreak();
        } else if (name == "img") {
            if (!closing)
                image(attributes);
        } else if (name == "td" || name == "th") {
            // Cells of a row share one block, parted by a space: <td>a</td><td>b</td> reads "a b".
            // Being only pending, it is dropped at the start or end of a block.
            m_pendingSpace = !m_current.text.empty() && m_current.text.back() != '\n';
        } else if (auto heading = headingKind(name)) {
            closing ? closeBlock() : openBlock(*heading);
        } else if (isBlockTag(name)) {
            closing ? closeBlock() : openBlock(name == "li" ? Kind::ListItem : Kind::Paragraph);
        }
    }

    // A plain block inside an empty list item or heading (<li><p>...) keeps the item's kind.
    void openBlock(Kind kind)
    {
        // Must be read before flush(), which empties the text.
        const bool empty = m_current.text.empty();
        flush();
        if (!empty || kind != Kind::Paragraph)
            m_current.kind = kind;
    }

    // Text after a closed block belongs to no heading or item, so the kind goes back to Paragraph;
    // flush() alone leaves it as it was.
    void closeBlock()
    {
        flush();
        m_current.kind = Kind::Paragraph;
    }

    // Adds a run of text to the current block. A block's text may arrive in several calls, since
    // inline tags split it, and m_pendingSpace carries white space from one call to the next: "a
    // <b>b</b>" becomes "a b".
    void appendText(std::string_view raw)
    {
        const std::string text = decodeEntities(raw);
        std::string& out = m_current.text;
        for (std::size_t i = 0; i < text.size();) {
            const auto [c, length] = nextChar(text, i);
            i += length;
            if (isSpace(c)) {
                // White space is only noted here and written before the next visible character,
                // which leaves none at the start of a block or after a line break.
                m_pendingSpace = !out.empty() && out.back() != '\n';
                continue;
            }
            if (c < 0x20 || c == 0x7F)
                continue;
            std::string bytes;
            appendUtf8(bytes, c);
            // The extra 1 leaves room for the pending space. The limit is tested per whole
            // character, so a cut does not split a UTF-8 sequence.
            if (out.size() + bytes.size() + 1 > WebPageText::kMaxBlockBytes)
                return;
            if (m_pendingSpace)
                out += ' ';
            m_pendingSpace = false;
            out += bytes;
        }
    }

    // Leading breaks are dropped and at most two are kept in a row: "a<br><br><br>b" gives
    // "a\n\nb". The pending space goes too, as it would open the new line.
    void lineBreak()
    {
        std::string& out = m_current.text;
        const bool twoBreaks = out.size() >= 2 && out.ends_with("\n\n");
        if (!out.empty() && !twoBreaks && out.size() < WebPageText::kMaxBlockBytes)
            out += '\n';
        m_pendingSpace = false;
    }

    void openLink(std::string href)
    {
        // The space before the link is not part of its text.
        if (m_pendingSpace && m_current.text.size() < WebPageText::kMaxBlockBytes)
            m_current.text += ' ';
        m_pendingSpace = false;
        // The end stays 0 until closeLink() knows it. The target is decoded here, so
        // "?a=1&amp;b=2" is stored as "?a=1&b=2".
        m_link = WebPageLink{m_current.text.size(), 0, decodeEntities(href)};
    }

    // Stores the open link if it gained any text, and forgets it either way; does nothing when no
    // link is open.
    void closeLink()
    {
        if (m_link && m_current.text.size() > m_link->start) {
            m_link->end = m_current.text.size();
            m_current.links.push_back(*m_link);
        }
        m_link.reset();
    }

    void image(std::string_view attributes)
    {
        WebPageBlock block;
        block.kind = Kind::Image;
        block.text = collapsed(decodeEntities(WebPageParser::attribute(attributes, "alt").value_or("")));
        // Alt text over the limit is dropped whole, not cut.
        if (block.text.size() > WebPageText::kMaxBlockBytes)
            block.text.clear();
        block.imageWidth = dimension(attributes, "width");
        block.imageHeight = dimension(attributes, "height");
        // With neither alt text nor both sizes there is nothing to show. Returning before flush()
        // lets the surrounding text run on as one block.
        if (block.text.empty() && (block.imageWidth <= 0 || block.imageHeight <= 0))
            return;
        flush();
        // flush() may just have stored the last block allowed, so the limit is checked again.
        if (!full())
            m_blocks.push_back(std::move(block));
    }

    // Ends the block being read; an open link goes on in the next one.
    void flush()
    {
        // Copied first, because closeLink() resets m_link and the target is needed again below.
        std::optional<WebPageLink> link = m_link;
        closeLink();
        std::string& text = m_current.text;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        if (!text.empty() && !full()) {
            // Links were closed before the trim and may reach past the text: in <a>x<br></a> the
            // link ends at 2 but the text is only "x", so its end becomes 1. One left with no text
            // is removed.
            for (WebPageLink& l : m_current.links)
                l.end = std::min(l.end, text.size());
            std::erase_if(m_current.links, [](const WebPageLink& l) { return l.start >= l.end; });
            m_blocks.push_back(m_current);
        }
        text.clear();
        m_current.links.clear();
        m_pendingSpace = false;
        // The rest of the link starts at 0 in the emptied text, so a link across two paragraphs
        // gives one link in each, with the same target.
        if (link)
            m_link = WebPageLink{0, 0, link->href};
    }

    std::string_view m_html;
    std::size_t m_maxBlocks;
    std::vector<WebPageBlock> m_blocks;
    WebPageBlock m_current;
    bool m_pendingSpace = false;
    std::optional<WebPageLink> m_link; // the <a> being read, its start in the current text
};

}
}

std::vector<WebPageBlock> WebPageText::blocks(std::string_view html, std::size_t maxBlocks)
{
    return page_text::Reader(html, maxBlocks).read();
}

}

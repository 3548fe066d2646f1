/*
 * Reads a page's title, links and text straight from its HTML by scanning, without building a
 * tree. The title and link readers find tags with a case-blind search, cut out the piece they need
 * and decode its entities. Text lines come from the block reader that the painter's blocks are
 * made with, and resolve works on address strings alone. The functions share no state and can be
 * called in any order.
 */
#include "platform/ui/WebPageParser.h"

#include "platform/ui/WebPageText.h"

#include <cctype>
#include <optional>

namespace platform::ui {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Just the text is lowered, so the needle must be given in lower case or it will not match. A
// start past the end finds nothing.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from)
{
    if (needle.empty() || text.size() < needle.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && lower(text[i + j]) == needle[j])
            ++j;
        if (j == needle.size())
            return i;
    }
    return std::string_view::npos;
}

// One pass from left to right, and what was decoded is not read again: "&amp;lt;" becomes "&lt;"
// and not "<". An entity outside the table is copied as it stands.
std::string decodeEntities(std::string_view text)
{
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}, {"&nbsp;", ' '},
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [name, c] : kEntities) {
                if (text.substr(i, name.size()) == name) {
                    out += c;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

std::string collapseSpace(std::string_view text)
{
    std::string out;
    bool pendingSpace = false;
    for (char c : text) {
        if (isSpace(c)) {
            // A space is held back until another character follows, and not noted while the output
            // is empty. Both ends are thus trimmed: "  a \n b " becomes "a b".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

}

std::string WebPageParser::title(std::string_view html)
{
    const std::size_t open = findNoCase(html, "<title", 0);
    if (open == std::string_view::npos)
        return {};
    const std::size_t start = html.find('>', open);
    if (start == std::string_view::npos)
        return {};
    // A title left open runs to the end of the page.
    std::size_t end = findNoCase(html, "</title", start + 1);
    if (end == std::string_view::npos)
        end = html.size();
    // Decoding comes first so that the spaces made from "&nbsp;" are collapsed too.
    return collapseSpace(decodeEntities(html.substr(start + 1, end - start - 1)));
}

std::vector<std::string> WebPageParser::links(std::string_view html)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while ((i = findNoCase(html, "<a", i)) != std::string_view::npos) {
        i += 2;
        // The character after "<a" must end the tag name, otherwise "<abbr" or "<article" would
        // count as a link.
        if (i >= html.size() || !(isSpace(html[i]) || html[i] == '>'))
            continue;
        std::size_t end = html.find('>', i);
        if (end == std::string_view::npos)
            end = html.size();
        if (auto href = attribute(html.substr(i, end - i), "href")) {
            std::string value = decodeEntities(*href);
            const auto first = value.find_first_not_of(" \t\r\n");
            const auto last = value.find_last_not_of(" \t\r\n");
            // An href of nothing but white space is left out.
            if (first != std::string::npos)
                out.push_back(value.substr(first, last - first + 1));
        }
        i = end;
    }
    return out;
}

std::vector<std::string> WebPageParser::textLines(std::string_view html)
{
    // The painter's reading of the page, so what is painted and what is read never differ.
    std::vector<std::string> lines;
    for (const WebPageBlock& block : WebPageText::blocks(html)) {
        std::size_t start = 0;
        // The bound includes the size so that the last piece is handled; start then becomes size +
        // 1 and the loop ends. Empty pieces are dropped, so "a\n\nb" gives two lines.
        while (start <= block.text.size()) {
            std::size_t end = block.text.find('\n', start);
            if (end == std::string::npos)
                end = block.text.size();
            if (end > start)
                lines.push_back(block.text.substr(start, end - start));
            start = end + 1;
        }
    }
    return lines;
}

std::string WebPageParser::resolve(const std::string& base, const std::string& href)
{
    const auto colon = href.find(':');
    const auto slash = href.find('/');
    // A colon before any slash marks a scheme, so the href is already absolute. In "a/b:c" the
    // slash comes first and the colon is part of a path.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash) && colon > 0)
        return href;
    const auto schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos)
        return {};
    if (href.rfind("//", 0) == 0)
        return base.substr(0, schemeEnd + 1) + href;
    // Skips the three characters of "://" so that its slashes are not taken for the start of the
    // path.
    const auto pathStart = base.find('/', schemeEnd + 3);
    const std::string origin = base.substr(0, pathStart);
    if (href.rfind("/", 0) == 0)
        return origin + href;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (href.empty() || href[0] == '#' || href[0] == '?')
        return origin + path + href;
    // The href replaces what follows the last slash: "z" against the path "/x/y" gives "/x/z". Dot
    // segments such as "../" are kept as written.
    return origin + path.substr(0, path.rfind('/') + 1) + href;
}


std::optional<std::string> WebPageParser::attribute(std::string_view tag, std::string_view name)
{
    std::size_t i = 0;
    while ((i = findNoCase(tag, name, i)) != std::string_view::npos) {
        // A match has to start a word, so looking for "href" passes over "data-href"; the test for
        // "=" below turns down longer names such as "hreflang".
        const bool startsWord = i == 0 || isSpace(tag[i - 1]);
        std::size_t j = i + name.size();
        // Moving on before the tests lets each continue resume behind this match instead of
        // finding it again.
        i = j;
        if (!startsWord)
            continue;
        while (j < tag.size() && isSpace(tag[j]))
            ++j;
        if (j >= tag.size() || tag[j] != '=')
            continue;
        ++j;
        while (j < tag.size() && isSpace(tag[j]))
            ++j;
        if (j >= tag.size())
            return std::nullopt;
        if (tag[j] == '"' || tag[j] == '\'') {
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside. Without a closing quote there is no value.
            const std::size_t end = tag.find(tag[j], j + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            return std::string(tag.substr(j + 1, end - j - 1));
        }
        std::size_t end = j;
        while (end < tag.size() && !isSpace(tag[end]))
            ++end;
        return std::string(tag.substr(j, end - j));
    }
    return std::nullopt;
}

}

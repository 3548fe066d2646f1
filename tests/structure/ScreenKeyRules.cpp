/*
 * Finds the places where a screen key is built from a literal text, and reports those outside a
 * keys header and those repeating a text already declared in one. Line comments are blanked first
 * at unchanged length, while string contents stay because the key's text is read from them. The
 * map of first declarations is shared by all files of one call, so the order of the files decides
 * which of two equal keys is reported.
 */
#include "tests/structure/ScreenKeyRules.h"

#include <algorithm>
#include <map>
#include <regex>

namespace vqtest {

namespace {

bool isKeysHeader(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() >= 6 && name.compare(name.size() - 6, 6, "Keys.h") == 0;
}

// The text with each line's `//` comment blanked (lengths kept), so a key named in a comment is
// no key.
std::string withoutLineComments(std::string text)
{
    // Strings are tracked so that the two slashes in a text such as "a//b" are not taken for a
    // comment.
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            inString = false;
        } else if (inString && text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            inString = !inString;
        } else if (!inString && text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            for (; i < text.size() && text[i] != '\n'; ++i)
                text[i] = ' ';
            // The blanking loop stops on the line break. Stepping back lets the outer loop's
            // increment land on it, so it is handled like the others.
            --i;
        }
    }
    return text;
}

int keyLineAt(const std::string& text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}

std::vector<KeyFinding> checkScreenKeys(const std::vector<SourceText>& files)
{
    // A key made from a text: `ScreenKey kName{"Text"}` or `ScreenKey{"Text"}` / `ScreenKey("Text")`.
    static const std::regex made(R"re(ScreenKey\s*(?:[A-Za-z_][A-Za-z_0-9]*\s*)?[{(]\s*"([^"]*)")re");
    std::map<std::string, std::pair<std::string, int>> first;
    std::vector<KeyFinding> findings;
    for (const auto& file : files) {
        const std::string code = withoutLineComments(file.text);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), made); it != std::sregex_iterator(); ++it) {
            const int line = keyLineAt(code, static_cast<std::size_t>(it->position()));
            const std::string name = (*it)[1];
            // A key made elsewhere is reported for its place alone and never enters the map, so it
            // can't count as the first declaration.
            if (!isKeysHeader(file.path)) {
                findings.push_back({file.path, line, "the screen key \"" + name + "\" is made outside a keys header"});
                continue;
            }
            // `emplace` leaves an existing entry as it is, so a third key with the same text also
            // points to the first.
            const auto [seen, added] = first.emplace(name, std::make_pair(file.path, line));
            if (!added)
                findings.push_back({file.path, line, "a second key for \"" + name + "\", first at " + seen->second.first + ":"
                    + std::to_string(seen->second.second)});
        }
    }
    return findings;
}

std::string describe(const KeyFinding& finding)
{
    return finding.file + ":" + std::to_string(finding.line) + ": " + finding.reason;
}

}

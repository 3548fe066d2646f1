/*
 * Works out from C++ source text which image names a program asks for, and checks names against a
 * folder of image files. Comments are blanked first, then the function definitions and the
 * k-constants of all files are collected. From two known lookup functions the scan follows calls
 * outwards: a literal argument gives a name, while an argument built from a parameter turns the
 * enclosing function into a further helper, whose own calls are searched in the next round. Tables
 * with icon columns and kImage constants add the names that no call spells out. All of it is text
 * matching, so an expression it cannot work out gives no name.
 */
#include "tests/structure/ImageNames.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

namespace vqtest {

// Named apart from the include checker's helpers, which share a unity batch with these.
namespace {
namespace image_scan {

// Where a helper's parameter goes in the name it asks for.
constexpr char kHole = '\x01';

// The cast matters: a byte of UTF-8 text can be negative as a plain char, and isalnum is undefined
// for such values.
bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text must leave here, since the substr below needs a first and a last character to
    // exist.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Index just past the quoted text that starts at `i`.
std::size_t pastQuoted(const std::string& text, std::size_t i)
{
    // The character at `i` decides which quote ends the text, so the caller must already know that
    // it is a quote.
    const char quote = text[i];
    for (++i; i < text.size(); ++i) {
        // A backslash takes the next character with it, so an escaped quote does not end the text.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == quote)
            return i + 1;
    }
    // A quote that is never closed runs to the end of the text.
    return text.size();
}

// A single quote after a word character is a digit separator, as in 1'000, and opens nothing. The
// caller must keep `i` inside the text.
bool startsQuoted(const std::string& text, std::size_t i)
{
    return text[i] == '"' || (text[i] == '\'' && (i == 0 || !isWordChar(text[i - 1])));
}

// The text with comments blanked (lines kept), so that prose never reads as code.
std::string withoutComments(const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 0; i < out.size();) {
        if (startsQuoted(out, i)) {
            i = pastQuoted(out, i);
        } else if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t close = out.find("*/", i + 2);
            // A block comment without an end blanks the rest of the text.
            const std::size_t end = close == std::string::npos ? out.size() : close + 2;
            // Each character gives way to one space and line breaks stay, so offsets and line
            // numbers still fit the original source.
            for (; i < end; ++i) {
                if (out[i] != '\n')
                    out[i] = ' ';
            }
        } else {
            ++i;
        }
    }
    return out;
}

// Splits the bracketed list opening at `open` at its own level's `separator`s.
std::vector<std::string> splitBracketed(const std::string& text, std::size_t open, char separator, std::size_t* end = nullptr)
{
    std::vector<std::string> parts;
    int depth = 0;
    // The character at `open` must be a bracket; the loop counts it as level one and the first
    // part starts right after it.
    std::size_t start = open + 1;
    for (std::size_t i = open; i < text.size();) {
        if (startsQuoted(text, i)) {
            i = pastQuoted(text, i);
            continue;
        }
        const char c = text[i];
        // All three bracket kinds share one counter, so in f(a, {b, c}) the inner comma is at
        // level two and does not split.
        if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                // The last part is added at the closing bracket. An empty list "()" therefore
                // gives one empty part, not zero parts, and callers have to check for that.
                parts.push_back(trimmed(text.substr(start, i - start)));
                if (end)
                    *end = i + 1;
                return parts;
            }
        } else if (c == separator && depth == 1) {
            parts.push_back(trimmed(text.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    // Reached when the bracket never closes: the parts found so far are returned and `end` keeps
    // the caller's value.
    return parts;
}

// Splits an expression at its top-level "+".
std::vector<std::string> terms(const std::string& expression)
{
    // The added brackets give the splitter its level one, so a plus inside a call stays put: "a" +
    // f(b + c) gives two terms.
    return splitBracketed("(" + expression + ")", 0, '+');
}

// Strips string constructors from around an expression, also nested ones: std::string("a") becomes
// "a". The bracket must close at the very end, so std::string("a") + "b" stays whole and is left
// for terms() to split.
std::string unwrapped(std::string term)
{
    for (const std::string wrapper : {"std::string(", "std::string_view(", "std::string{"}) {
        if (term.rfind(wrapper, 0) == 0) {
            std::size_t end = 0;
            // The wrapper's last character is its opening bracket. A separator of '\0' does not
            // occur in ordinary source, so the content comes back in one piece.
            const auto inner = splitBracketed(term, wrapper.size() - 1, '\0', &end);
            if (end == term.size() && inner.size() == 1)
                return unwrapped(inner.front());
        }
    }
    return term;
}

int lineOf(const std::string& text, std::size_t position)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// A function body found in a file. Its parameters are names only, in order, so an index into them
// is also the index of the argument at a call.
struct Definition {
    // Offset of the name, not of the return type or of the class before it.
    std::size_t position;
    std::string qualifier; // the class of `Class::name(...)`, empty for a free function
    std::string name;
    std::vector<std::string> parameters;
    std::size_t required; // parameters without a default
};

// `text` has its comments blanked, and `definitions` are sorted by position with offsets into that
// text.
struct File {
    std::string path;
    std::string text;
    std::vector<Definition> definitions;
};

std::vector<std::string> parameterNames(const std::string& list)
{
    std::vector<std::string> names;
    for (const auto& parameter : splitBracketed("(" + list + ")", 0, ',')) {
        // The default value is cut off first, or its last word would be taken for the name.
        const std::string declaration = parameter.substr(0, parameter.find('='));
        std::string last;
        for (std::size_t i = 0; i < declaration.size(); ++i) {
            if (!isWordChar(declaration[i]))
                continue;
            std::size_t j = i;
            while (j < declaration.size() && isWordChar(declaration[j]))
                ++j;
            // Each word replaces the one before, so the last one stays: "const std::string& icon"
            // gives "icon".
            last = declaration.substr(i, j - i);
            i = j;
        }
        // An empty list yields one empty part, which must not count as a parameter.
        if (!last.empty())
            names.push_back(last);
    }
    return names;
}

// The identifier ending just before `end` (exclusive), or empty.
std::string wordBefore(const std::string& text, std::size_t end, std::size_t* start = nullptr)
{
    std::size_t i = end;
    while (i > 0 && isWordChar(text[i - 1]))
        --i;
    if (start)
        *start = i;
    return text.substr(i, end - i);
}

// Gives the end of the text before the blanks, so that wordBefore can start from it; 0 when only
// blanks come before.
std::size_t skipSpaceBackwards(const std::string& text, std::size_t end)
{
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return end;
}

// The qualifier written before a name that starts at `start` ("Hub" of "Hub::show"), empty if none.
std::string qualifierBefore(const std::string& text, std::size_t start)
{
    // The length test comes first, as `start - 2` would wrap around for a name at the very
    // beginning.
    if (start < 2 || text.compare(start - 2, 2, "::") != 0)
        return {};
    return wordBefore(text, start - 2);
}

// Function bodies: "name(params) [const|override|noexcept] {".
std::vector<Definition> definitionsOf(const std::string& text)
{
    // These also read as "word(...) {" or may stand before a bracket, but they define no function.
    static const std::set<std::string> statements{"if", "for", "while", "switch", "catch", "return", "sizeof"};
    static const std::set<std::string> specifiers{"const", "override", "noexcept", "final", "mutable"};
    std::vector<Definition> found;
    // Works backwards from every opening brace: past specifiers, over the parameter list, to the
    // name in front of it.
    for (std::size_t brace = text.find('{'); brace != std::string::npos; brace = text.find('{', brace + 1)) {
        std::size_t end = skipSpaceBackwards(text, brace);
        // Specifiers are peeled off one at a time, so ") const override {" ends up at the closing
        // bracket.
        for (std::string word = wordBefore(text, end); specifiers.count(word); word = wordBefore(text, end))
            end = skipSpaceBackwards(text, end - word.size());
        // A brace that does not follow a parameter list, as in a struct or an initialiser, is
        // passed over.
        if (end == 0 || text[end - 1] != ')')
            continue;
        int depth = 0;
        std::size_t open = end - 1;
        // Runs back to the bracket that matches the closing one, counting nested pairs. `open` is
        // unsigned, so the check for 0 must stop the loop before it wraps.
        for (;; --open) {
            if (text[open] == ')')
                ++depth;
            else if (text[open] == '(' && --depth == 0)
                break;
            if (open == 0)
                break;
        }
        if (depth != 0)
            continue;
        std::size_t nameStart = 0;
        const std::string name = wordBefore(text, skipSpaceBackwards(text, open), &nameStart);
        if (name.empty() || statements.count(name) || std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        const std::string list = text.substr(open + 1, end - 1 - open - 1);
        const auto parameters = parameterNames(list);
        // Counts parameters without a default. For f(int a, int b = 2) this is 1 with two names,
        // so calls with one or two arguments will match. The count is capped by the number of
        // names, which keeps the range valid.
        std::size_t required = 0;
        for (const auto& parameter : splitBracketed("(" + list + ")", 0, ','))
            required += !parameter.empty() && parameter.find('=') == std::string::npos;
        found.push_back({nameStart, qualifierBefore(text, nameStart), name, parameters, std::min(required, parameters.size())});
    }
    // enclosingDefinition takes the last entry before a position and relies on this order.
    std::sort(found.begin(), found.end(), [](const Definition& a, const Definition& b) { return a.position < b.position; });
    return found;
}

// Holds the state of one scan. The constructor reads all files before run() follows a single call,
// because a constant or a helper may be defined in a later file than the one that uses it.
class Scanner {
public:
    explicit Scanner(const std::vector<SourceText>& sources)
    {
        for (const auto& source : sources) {
            File file{source.path, withoutComments(source.text), {}};
            file.definitions = definitionsOf(file.text);
            readConstants(file);
            m_files.push_back(std::move(file));
        }
        // The starting helpers: free functions that take one argument, whose shape is nothing but
        // the hole, so the argument itself is the image name.
        for (const char* lookup : {"imageWithName", "bundleImageNamed"})
            m_helpers.push_back({"", lookup, 0, 1, 1, std::string(1, kHole)});
    }

    std::vector<ImageRequest> run()
    {
        // Each round may find helpers one level further from the lookup.
        for (int round = 0; round < 8 && followCalls(); ++round) {}
        // Tables and constants come after the calls. A name keeps the first place it was found in,
        // so a call site wins over a table row or a constant.
        for (const auto& file : m_files)
            readTables(file);
        for (const auto& constant : m_nameConstants)
            add(constant.name, constant.where);
        return m_requests;
    }

private:
    // A function that hands one of its parameters on towards the lookup: a call of it with
    // `minArgs`..`maxArgs` arguments asks for `shape` with its argument `index` in the hole.
    struct Helper {
        std::string qualifier;
        std::string name;
        std::size_t index;
        std::size_t minArgs;
        std::size_t maxArgs;
        // The name with kHole where the argument goes. A function that looks up "tab_" + name has
        // the shape "tab_" followed by the hole, so calling it with "home" asks for "tab_home".
        std::string shape;

        // Lets take() recognise a helper it already has, which is how the rounds come to an end.
        friend bool operator==(const Helper&, const Helper&) = default;
    };

    // An evaluated argument: the texts it can be, one of them holding a parameter (kHole) of the
    // enclosing function when `helper` is set.
    struct Value {
        std::vector<std::string> texts;
        // Points into the definitions of a File, so it holds only as long as those lists do not
        // change.
        const Definition* helper = nullptr;
        std::size_t parameter = 0;
    };

    // A free function is called plainly or through a namespace ("vq::f"), a member through its
    // class ("Hub::show"), plainly inside it, or on an object.
    static bool calls(const Helper& helper, const File& file, std::size_t at)
    {
        const std::string& text = file.text;
        const std::string qualifier = qualifierBefore(text, at);
        const bool onObject = (at >= 1 && text[at - 1] == '.') || (at >= 2 && text.compare(at - 2, 2, "->") == 0);
        // A qualifier that starts in lower case is taken for a namespace, one in upper case for a
        // class. So "vq::f" may be the free function, while "Hub::f" and "x.f" are not.
        if (helper.qualifier.empty())
            return !onObject && (qualifier.empty() || std::islower(static_cast<unsigned char>(qualifier[0])));
        if (!qualifier.empty())
            return qualifier == helper.qualifier;
        // Called plainly inside a member of another class, the name is that class's own member.
        const Definition* enclosing = enclosingDefinition(file, at);
        return onObject || !enclosing || enclosing->qualifier.empty() || enclosing->qualifier == helper.qualifier;
    }

    // The function defined around `at`: the last definition that starts before it.
    static const Definition* enclosingDefinition(const File& file, std::size_t at)
    {
        const Definition* enclosing = nullptr;
        for (const auto& definition : file.definitions) {
            if (definition.position < at)
                enclosing = &definition;
        }
        return enclosing;
    }

    // Makes one round over all files with the helpers known so far and tells whether it learned a
    // new one. run() stops at the first round that learns nothing, or after eight.
    bool followCalls()
    {
        bool grew = false;
        // A copy, because take() adds to m_helpers and could move the elements this loop is
        // reading.
        const auto helpers = m_helpers;
        for (const auto& file : m_files) {
            for (const auto& helper : helpers) {
                const std::string& text = file.text;
                for (std::size_t at = text.find(helper.name); at != std::string::npos; at = text.find(helper.name, at + 1)) {
                    const std::size_t open = text.find_first_not_of(" \t", at + helper.name.size());
                    // The name must be a whole word followed by a bracket. A helper's own
                    // definition gets this far too, but a declaration such as "const char* name"
                    // cannot be evaluated and gives nothing.
                    if ((at > 0 && isWordChar(text[at - 1])) || open == std::string::npos || text[open] != '(' || !calls(helper, file, at))
                        continue;
                    const auto arguments = splitBracketed(text, open, ',');
                    // A call without arguments comes back as one empty part, so it is counted as
                    // zero here.
                    const std::size_t count = arguments.size() == 1 && arguments.front().empty() ? 0 : arguments.size();
                    // The argument count has to fit the definition, which keeps overloads of the
                    // same name apart.
                    if (count >= helper.minArgs && count <= helper.maxArgs && helper.index < count)
                        grew |= take(file, at, arguments[helper.index], helper.shape);
                }
            }
        }
        return grew;
    }

    // One argument that becomes a name shaped `shape` (kHole: the argument).
    bool take(const File& file, std::size_t at, const std::string& argument, const std::string& shape)
    {
        // There are three outcomes: an argument that cannot be worked out is dropped, one built on
        // a parameter makes a new helper, and one made of known texts gives requests.
        const auto value = evaluate(file, at, argument);
        if (!value)
            return false;
        // Puts a text into the hole. When that text holds a hole itself, the result is again a
        // shape, so prefixes and suffixes add up from helper to helper.
        const auto fill = [&shape](const std::string& text) {
            std::string out = shape;
            out.replace(out.find(kHole), 1, text);
            return out;
        };
        if (value->helper) {
            // The enclosing function becomes the helper, with its own range of argument counts and
            // the place of the parameter it passes on.
            const Definition& definition = *value->helper;
            const Helper helper{definition.qualifier, definition.name, value->parameter, definition.required,
                                definition.parameters.size(), fill(value->texts.front())};
            // Returning false for a known helper matters: otherwise each round would count as
            // progress.
            if (std::find(m_helpers.begin(), m_helpers.end(), helper) != m_helpers.end())
                return false;
            m_helpers.push_back(helper);
            return true;
        }
        // One argument can stand for several names, for instance inside a counting loop; they all
        // get the line of this call.
        for (const auto& text : value->texts)
            add(fill(text), file.path + ":" + std::to_string(lineOf(file.text, at)));
        // Only new helpers count as progress, since new names give the next round nothing to
        // follow.
        return false;
    }

    std::optional<Value> evaluate(const File& file, std::size_t at, const std::string& expression)
    {
        // Starts with a single empty text, so that the first term can be joined on like the
        // others.
        Value value{{""}};
        for (const auto& raw : terms(unwrapped(expression))) {
            const std::string term = unwrapped(raw);
            std::vector<std::string> parts;
            // The opening quote must close at the very end; two literals side by side also begin
            // and end with a quote but are not one text.
            if (term.size() >= 2 && term.front() == '"' && term.back() == '"' && pastQuoted(term, 0) == term.size()) {
                parts = {term.substr(1, term.size() - 2)};
            } else if (const auto constant = textConstant(file, term)) {
                parts = {*constant};
            } else if (const auto counted = loopValues(file, at, term)) {
                // Only one parameter fits into a name, because a shape has a single hole. A second
                // one ends in the branch below.
                parts = *counted;
            } else if (const auto [definition, index] = helperParameter(file, at, term); definition && !value.helper) {
                value.helper = definition;
                value.parameter = index;
                parts = {std::string(1, kHole)};
            } else {
                // One unknown term makes the whole name unknown, so no half-built name is
                // reported.
                return std::nullopt;
            }
            // Joins every text so far with every value of this term: "tab" + std::to_string(i) for
            // i from 0 to 2 gives tab0, tab1 and tab2.
            std::vector<std::string> joined;
            for (const auto& head : value.texts) {
                for (const auto& part : parts)
                    joined.push_back(head + part);
            }
            value.texts = std::move(joined);
        }
        return value;
    }

    std::optional<std::string> textConstant(const File& file, const std::string& term) const
    {
        // Accepts a k-name with or without qualifiers and keeps only the name, so vq::kIcon and
        // kIcon are looked up alike.
        static const std::regex qualified(R"((?:\w+::)*(k\w+))");
        std::smatch match;
        if (!std::regex_match(term, match, qualified))
            return std::nullopt;
        const std::string name = match[1].str();
        // Two files may use one name for different texts, so the file's own constant is preferred
        // to one from elsewhere.
        if (const auto own = m_texts.find(file.path); own != m_texts.end() && own->second.count(name))
            return own->second.at(name);
        if (const auto any = m_anyText.find(name); any != m_anyText.end())
            return any->second;
        return std::nullopt;
    }

    // Reads plain digits, or a numeric constant by its last part: vq::kCount is looked up as
    // kCount. Anything else gives no number.
    std::optional<int> number(const std::string& term) const
    {
        if (!term.empty() && std::all_of(term.begin(), term.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return std::stoi(term);
        const auto found = m_numbers.find(term.substr(term.rfind(':') == std::string::npos ? 0 : term.rfind(':') + 1));
        return found == m_numbers.end() ? std::nullopt : std::optional(found->second);
    }

    // `std::to_string(i)` of the nearest counting loop over `i` before the call.
    std::optional<std::vector<std::string>> loopValues(const File& file, std::size_t at, const std::string& term) const
    {
        static const std::regex toString(R"(std::to_string\((\w+)\))");
        // Takes loops that count up to a bound with < or <=. The header is read as far as its
        // second semicolon, and the values then go up by one.
        static const std::regex loop(R"(for\s*\(\s*(?:int|std::size_t|size_t|auto)\s+(\w+)\s*=\s*(\w+)\s*;\s*(\w+)\s*(<=|<)\s*([\w:]+)\s*;)");
        std::smatch match;
        if (!std::regex_match(term, match, toString))
            return std::nullopt;
        const std::string variable = match[1].str();
        std::optional<std::vector<std::string>> values;
        // When no further "for" is found the position is npos, which is greater than `at` and ends
        // the loop.
        for (std::size_t loopAt = file.text.find("for"); loopAt < at; loopAt = file.text.find("for", loopAt + 1)) {
            const std::size_t open = file.text.find_first_not_of(" \t", loopAt + 3);
            if ((loopAt > 0 && isWordChar(file.text[loopAt - 1])) || open == std::string::npos || file.text[open] != '(')
                continue;
            const std::string header = file.text.substr(loopAt, file.text.find(')', open) - loopAt + 1);
            std::smatch found;
            if (!std::regex_search(header, found, loop) || found.position(0) != 0)
                continue;
            const auto first = number(found[2].str());
            const auto bound = number(found[5].str());
            // Both the start and the condition must use the wanted variable, and both limits must
            // be known numbers.
            if (found[1].str() != variable || found[3].str() != variable || !first || !bound)
                continue;
            // Drops the values of an earlier loop, so the last matching one before the call wins.
            // A loop from 1 with i <= 3 gives "1", "2" and "3".
            values.emplace();
            for (int i = *first; found[4].str() == "<" ? i < *bound : i <= *bound; ++i)
                values->push_back(std::to_string(i));
        }
        return values;
    }

    // Tells which parameter of the enclosing function a term is. Only a bare name counts;
    // name.c_str() or a longer expression gives a null definition.
    static std::pair<const Definition*, std::size_t> helperParameter(const File& file, std::size_t at, const std::string& term)
    {
        if (term.empty() || !std::all_of(term.begin(), term.end(), isWordChar))
            return {nullptr, 0};
        const Definition* enclosing = enclosingDefinition(file, at);
        if (!enclosing)
            return {nullptr, 0};
        const auto& names = enclosing->parameters;
        const auto found = std::find(names.begin(), names.end(), term);
        if (found == names.end())
            return {nullptr, 0};
        return {enclosing, static_cast<std::size_t>(found - names.begin())};
    }

    // `struct Row { const char* title; const char* icon; };` and `constexpr Row kRows[] = {{...}, ...};`
    void readTables(const File& file)
    {
        const std::string& text = file.text;
        for (std::size_t at = text.find("struct "); at != std::string::npos; at = text.find("struct ", at + 1)) {
            // Seven is the length of "struct " with its space.
            std::size_t nameEnd = at + 7;
            while (nameEnd < text.size() && isWordChar(text[nameEnd]))
                ++nameEnd;
            const std::string type = text.substr(at + 7, nameEnd - at - 7);
            const std::size_t open = text.find_first_not_of(" \t\r\n", nameEnd);
            if (type.empty() || open == std::string::npos || text[open] != '{')
                continue;
            const std::size_t close = text.find('}', open);
            // A second brace before the first closing one means function bodies or initialisers
            // inside; such a struct is not read as a table row.
            if (close == std::string::npos || text.find('{', open + 1) < close)
                continue;
            // The places of the image members among the fields. For a Row of title and icon this
            // is just 1, the same place the value has in each row's braces.
            std::vector<std::size_t> columns;
            std::size_t index = 0;
            std::stringstream members(text.substr(open + 1, close - open - 1));
            for (std::string member; std::getline(members, member, ';');) {
                member = trimmed(member);
                // Anything with a bracket is taken for a function, which takes no place in a row
                // and so must not move the index.
                if (member.empty() || member.find('(') != std::string::npos)
                    continue;
                const auto names = parameterNames(member);
                std::string lowered = names.empty() ? "" : names.back();
                std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
                // A column counts when it is a char pointer whose name contains "icon" or "image"
                // in any case, so tabIcon and imageName both match.
                if (member.find("char") != std::string::npos && member.find('*') != std::string::npos
                    && (lowered.find("icon") != std::string::npos || lowered.find("image") != std::string::npos))
                    columns.push_back(index);
                ++index;
            }
            if (!columns.empty())
                readRows(file, type, columns);
        }
    }

    // Looks for arrays of the type, written `Type name[...] = {`, and reads the marked columns of
    // each row.
    void readRows(const File& file, const std::string& type, const std::vector<std::size_t>& columns)
    {
        const std::string& text = file.text;
        for (std::size_t at = text.find(type); at != std::string::npos; at = text.find(type, at + 1)) {
            // The type must stand as a word of its own with a blank after it, so a longer name
            // that contains it does not match.
            if ((at > 0 && isWordChar(text[at - 1])) || !std::isspace(static_cast<unsigned char>(text[at + type.size()])))
                continue;
            std::size_t i = text.find_first_not_of(" \t", at + type.size());
            while (i < text.size() && isWordChar(text[i]))
                ++i;
            const std::size_t bracket = text.find_first_not_of(" \t", i);
            // Each step looks for the next piece and becomes npos once a piece is missing, so the
            // single test below covers them all.
            const std::size_t equals = bracket == std::string::npos || text[bracket] != '[' ? std::string::npos
                                                                                            : text.find_first_not_of(" \t", text.find(']', bracket) + 1);
            const std::size_t open = equals == std::string::npos || text[equals] != '=' ? std::string::npos : text.find_first_not_of(" \t", equals + 1);
            if (open == std::string::npos || text[open] != '{')
                continue;
            for (const auto& cells : splitBracketed(text, open, ',')) {
                // Rows without their own braces are skipped, as their columns could not be told
                // apart.
                if (cells.empty() || cells.front() != '{')
                    continue;
                const auto values = splitBracketed(cells, 0, ',');
                for (std::size_t column : columns) {
                    // Short rows and cells that are no literal, such as nullptr, are left out. The
                    // place reported is the table's opening brace, not the row.
                    if (column < values.size() && values[column].size() >= 2 && values[column].front() == '"')
                        add(values[column].substr(1, values[column].size() - 2), file.path + ":" + std::to_string(lineOf(text, open)));
                }
            }
        }
    }

    // `kName = "text"` and `kName = 12;`; every `kImage...` text is an image name.
    void readConstants(const File& file)
    {
        const std::string& text = file.text;
        for (std::size_t at = text.find('k'); at != std::string::npos; at = text.find('k', at + 1)) {
            // The k must start a word and be followed by a capital, as in kIcon; the k inside
            // "task" or at the start of "key" is passed over.
            if ((at > 0 && isWordChar(text[at - 1])) || at + 1 >= text.size() || !std::isupper(static_cast<unsigned char>(text[at + 1])))
                continue;
            std::size_t end = at;
            while (end < text.size() && isWordChar(text[end]))
                ++end;
            const std::string name = text.substr(at, end - at);
            const std::size_t equals = text.find_first_not_of(" \t", end);
            // An assignment sign must follow the name directly. This leaves out comparisons, and
            // also arrays, where a bracket comes first.
            if (equals == std::string::npos || text[equals] != '=' || text.compare(equals, 2, "==") == 0)
                continue;
            const std::size_t value = text.find_first_not_of(" \t", equals + 1);
            if (value == std::string::npos)
                continue;
            if (text[value] == '"') {
                // pastQuoted points behind the closing quote, so two characters go for the quotes:
                // "ab" at offset 10 ends at 14, and 14 - 10 - 2 leaves 2.
                const std::string constant = text.substr(value + 1, pastQuoted(text, value) - value - 2);
                // emplace keeps the first value, so a later assignment to the same name changes
                // nothing, neither for this file nor in the list shared by all files.
                m_texts[file.path].emplace(name, constant);
                m_anyText.emplace(name, constant);
                // Only noted here; run() adds these names at the end, behind those found through
                // calls and tables.
                if (name.rfind("kImage", 0) == 0)
                    m_nameConstants.push_back({constant, file.path + ":" + std::to_string(lineOf(text, at))});
            } else if (std::isdigit(static_cast<unsigned char>(text[value]))) {
                std::size_t digits = value;
                while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
                    ++digits;
                // The semicolon must follow the digits, so 12.5 or 12 * 2 is not taken for 12.
                if (text.find_first_not_of(" \t", digits) != std::string::npos && text[text.find_first_not_of(" \t", digits)] == ';')
                    m_numbers.emplace(name, std::stoi(text.substr(value, digits - value)));
            }
        }
    }

    // Keeps one request per name, with the place that was found first, so the order in which run()
    // works decides what is reported.
    void add(const std::string& name, const std::string& where)
    {
        if (std::none_of(m_requests.begin(), m_requests.end(), [&](const ImageRequest& r) { return r.name == name; }))
            m_requests.push_back({name, where});
    }

    // Filled by the constructor and left unchanged afterwards, which keeps the Definition pointers
    // in a Value valid.
    std::vector<File> m_files;
    // Text constants by file path, then by name.
    std::map<std::string, std::map<std::string, std::string>> m_texts;
    // The same constants by name alone; the first file that defines a name provides its text.
    std::map<std::string, std::string> m_anyText;
    std::map<std::string, int> m_numbers;
    std::vector<Helper> m_helpers;
    std::vector<ImageRequest> m_nameConstants;
    std::vector<ImageRequest> m_requests;
};

}
}

std::vector<ImageRequest> imageRequests(const std::vector<SourceText>& files)
{
    return image_scan::Scanner(files).run();
}

ImageShelf::ImageShelf(const std::filesystem::path& resources)
{
    // A missing folder leaves the shelf empty, so has() is false for every name instead of the
    // iterator throwing here.
    if (!std::filesystem::is_directory(resources))
        return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
        if (!entry.is_regular_file())
            continue;
        // The bundle finds a file from the top and from every folder above it.
        for (auto folder = entry.path().parent_path();; folder = folder.parent_path()) {
            // For icons/tab/home.png below the resources this stores "home.png", "tab/home.png"
            // and "icons/tab/home.png".
            m_files.insert(entry.path().lexically_relative(folder).generic_string());
            // Paths are compared as text. If the folder was spelled in another way and is never
            // met, the walk still ends where a path is its own parent.
            if (folder == resources || folder == folder.parent_path())
                break;
        }
    }
}

bool ImageShelf::has(const std::string& name) const
{
    static const char* const kSuffixes[] = {"@2x.png", "@3x.png", ".png", ".jpg"};
    return std::any_of(std::begin(kSuffixes), std::end(kSuffixes), [&](const char* suffix) { return m_files.count(name + suffix) > 0; });
}

}

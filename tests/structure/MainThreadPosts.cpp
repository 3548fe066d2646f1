/*
 * Searches source texts by regular expression for two ways of getting back to the main thread.
 * Each text first has its comments and literals blanked without changing its length, so a match
 * offset still gives the right line and a parenthesis inside a string can't upset the matching.
 * The run-loop search skips the two listed files, while the queue search runs on every file and
 * looks inside the argument list of each task. Findings come file by file, run-loop ones first.
 */
#include "tests/structure/MainThreadPosts.h"

#include <algorithm>
#include <regex>

namespace vqtest {

namespace {

// Where the main queue meets the run loop.
const char* const kRunLoopPostAllowedIn[] = {"platform/foundation/Dispatch.cpp", "platform/foundation/RunLoop.cpp"};

// The text with comments and string literals blanked (lengths and line breaks kept), so that a
// word in a comment is not taken for a call.
std::string codeOnly(const std::string& text)
{
    std::string code = text;
    enum class In { Code, Line, Block, String, Char } in = In::Code;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        switch (in) {
        case In::Code:
            if (c == '/' && next == '/')
                in = In::Line;
            else if (c == '/' && next == '*')
                in = In::Block;
            else if (c == '"')
                in = In::String;
            else if (c == '\'')
                in = In::Char;
            else
                continue;
            // The quotes that open and close a literal stay in the text; only comment markers and
            // contents turn into spaces.
            if (in == In::Line || in == In::Block)
                code[i] = ' ';
            break;
        case In::Line:
            if (c == '\n')
                in = In::Code;
            else
                code[i] = ' ';
            break;
        case In::Block:
            if (c == '*' && next == '/') {
                code[i] = code[i + 1] = ' ';
                ++i;
                in = In::Code;
            } else if (c != '\n') {
                code[i] = ' ';
            }
            break;
        case In::String:
        case In::Char:
            if (c == '\\') {
                code[i] = ' ';
                // The escaped character is blanked along with its backslash, so `\"` doesn't end
                // the string. A line break after the backslash is kept for the line count.
                if (i + 1 < code.size() && code[i + 1] != '\n')
                    code[++i] = ' ';
            } else if (c == (in == In::String ? '"' : '\'')) {
                in = In::Code;
            } else if (c != '\n') {
                code[i] = ' ';
            }
            break;
        }
    }
    return code;
}

int postLineAt(const std::string& text, std::size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The offset just past the parenthesis that closes the one before `open`, or npos.
std::size_t closingParenthesis(const std::string& code, std::size_t open)
{
    // The scan has to start on the opening parenthesis itself, which takes the depth to 1. For
    // "(f(x))" from offset 0 the depth reaches 2, falls back to 0 at offset 5, and 6 is returned.
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        if (code[i] == '(')
            ++depth;
        else if (code[i] == ')' && --depth == 0)
            return i + 1;
    }
    return std::string::npos;
}

}

std::vector<PostFinding> checkMainThreadPosts(const std::vector<SourceText>& files)
{
    static const std::regex runLoopPost(R"(RunLoop\s*::\s*main\s*\(\s*\)\s*\.\s*post\s*\()");
    // Group 1 is the name right before the empty parentheses: `globalQueue` in
    // `dispatch::globalQueue().async(`, whatever qualifies it.
    static const std::regex queueAsync(R"(([A-Za-z_][A-Za-z_0-9]*)\s*\(\s*\)\s*\.\s*async\s*\()");
    static const std::regex mainPost(R"(mainQueue\s*\(\s*\)\s*\.\s*async\s*\()");
    std::vector<PostFinding> findings;
    for (const auto& file : files) {
        const std::string code = codeOnly(file.text);
        const bool runLoopAllowed = std::any_of(std::begin(kRunLoopPostAllowedIn), std::end(kRunLoopPostAllowedIn),
            [&](const char* allowed) { return file.path == allowed; });
        if (!runLoopAllowed) {
            for (auto it = std::sregex_iterator(code.begin(), code.end(), runLoopPost); it != std::sregex_iterator(); ++it)
                findings.push_back({file.path, postLineAt(code, static_cast<std::size_t>(it->position())),
                    "posts through the run loop: post to main with dispatch::mainQueue().async"});
        }
        // A match ends at the opening parenthesis of `async(`, so the search goes on inside the
        // task and nested posts are matched in their turn. A `mainQueue` post is skipped here and
        // counts only when found within another queue's task.
        for (auto it = std::sregex_iterator(code.begin(), code.end(), queueAsync); it != std::sregex_iterator(); ++it) {
            if ((*it)[1] == "mainQueue")
                continue;
            // The pattern ends in a parenthesis, so the last matched character is the one to
            // balance.
            const auto open = static_cast<std::size_t>(it->position() + it->length() - 1);
            const auto end = closingParenthesis(code, open);
            if (end == std::string::npos)
                continue;
            // One search over the whole task gives at most one finding per outer call, placed at
            // the line of that call and not of the inner post.
            const std::string task = code.substr(open, end - open);
            if (std::regex_search(task, mainPost))
                findings.push_back({file.path, postLineAt(code, static_cast<std::size_t>(it->position())),
                    "a task on " + std::string((*it)[1]) + "() posts its own result to main: use dispatch::workThenReply"});
        }
    }
    return findings;
}

std::string describe(const PostFinding& finding)
{
    return finding.file + ":" + std::to_string(finding.line) + ": " + finding.reason;
}

}

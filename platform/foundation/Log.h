#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The console log: one line per call, free text, to stderr. Tokens, passwords, keys and whole
// addresses with their query never belong in it: callers who must name an address pass it
// through redactedUrl(), and every http(s) address left in a line loses its query anyway.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(std::string_view text);

    // "https://host/path?token=..." -> "https://host/path?…"; credentials before the host and the
    // fragment are dropped as well.
    static std::string redactedUrl(std::string_view url);
    // The text with every http(s) address in it redacted, and line breaks turned into spaces.
    static std::string sanitized(std::string_view text);

    // Lines go to the sink instead of stderr while one is set (tests capture them); an empty
    // function restores stderr.
    static void setSink(Sink sink);
};

}

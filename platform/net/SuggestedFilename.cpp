/*
 * Picks a file name from the reply's Content-Disposition header or, failing that, from the
 * address. Every candidate passes through bareName last, after any percent-decoding, so separators
 * that decoding brings out are cut off too. A header parameter that is present but leaves no
 * usable name gives "Unknown"; the address is then not tried.
 */
#include "platform/net/SuggestedFilename.h"

#include "platform/net/Url.h"

#include <cctype>
#include <optional>

namespace platform {

namespace {

constexpr const char* kUnknownName = "Unknown";

// Returns -1 for anything that is not a hex digit, which percentDecoded uses as its test.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands, so "100%" and "%zz"
        // come out unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
            // For "%C3" this is 12 * 16 + 3 = 195, one byte of a UTF-8 sequence.
            decoded += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string asciiLowercase(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string stripBlanks(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    // Text of blanks only ends here, as there is no first character to cut from.
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The value of one parameter of a header such as `attachment; filename="a b.txt"`.
std::optional<std::string> headerParameter(const std::string& header, const std::string& name)
{
    // Skips the disposition type; a header without a semicolon has no parameters.
    std::size_t position = header.find(';');
    while (position != std::string::npos) {
        const std::size_t start = position + 1;
        const std::size_t equals = header.find('=', start);
        if (equals == std::string::npos)
            return std::nullopt;
        // Lowercased, so the name asked for must be given in lower case.
        const std::string key = asciiLowercase(stripBlanks(header.substr(start, equals - start)));
        std::size_t valueStart = header.find_first_not_of(" \t", equals + 1);
        if (valueStart == std::string::npos)
            return std::nullopt;
        std::string value;
        std::size_t next;
        if (header[valueStart] == '"') {
            // Inside quotes a backslash takes the next character literally and a semicolon is
            // plain text: "a;b.txt" stays whole. The search for the next parameter resumes at the
            // closing quote.
            std::size_t i = valueStart + 1;
            for (; i < header.size() && header[i] != '"'; ++i) {
                if (header[i] == '\\' && i + 1 < header.size())
                    ++i;
                value += header[i];
            }
            next = header.find(';', i);
        } else {
            next = header.find(';', valueStart);
            value = stripBlanks(header.substr(valueStart, next == std::string::npos ? std::string::npos : next - valueStart));
        }
        // The first parameter of that name wins; others only move the position on.
        if (key == name)
            return value;
        position = next;
    }
    return std::nullopt;
}

// `UTF-8''caf%C3%A9.txt` (the extended form); other character sets are not read.
std::optional<std::string> extendedValue(const std::string& value)
{
    const auto quote = value.find("''");
    // Nothing is returned for another character set, which lets suggestedFilename go on to the
    // plain parameter.
    if (quote == std::string::npos || asciiLowercase(value.substr(0, quote)) != "utf-8")
        return std::nullopt;
    return percentDecoded(value.substr(quote + 2));
}

std::string lastPathSegment(const std::string& url)
{
    const auto parsed = Url::parse(url);
    const std::string path = parsed ? parsed->path : std::string();
    // Takes the whole path when it has no slash. An address that cannot be parsed gives an empty
    // segment, which bareName turns into "Unknown".
    return percentDecoded(path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1));
}

// The text after the last folder separator, without control characters; "Unknown" when nothing
// usable is left.
std::string bareName(const std::string& name)
{
    // Both separators count, whatever the platform: "..\\..\\x.txt" and "../../x.txt" both give
    // "x.txt".
    const auto separator = name.find_last_of("/\\");
    std::string bare;
    for (char c : separator == std::string::npos ? name : name.substr(separator + 1)) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 names survive.
        if (byte >= 0x20 && byte != 0x7f)
            bare += c;
    }
    // Blanks go before the check, so that ".. " is caught as "..".
    bare = stripBlanks(bare);
    if (bare.empty() || bare == "." || bare == "..")
        return kUnknownName;
    return bare;
}

}

std::string suggestedFilename(const HttpResponse& response, const std::string& url)
{
    if (const auto* disposition = response.header("Content-Disposition")) {
        // The extended form is preferred when both are sent, as it can carry characters the plain
        // one cannot.
        if (auto extended = headerParameter(*disposition, "filename*"))
            if (auto decoded = extendedValue(*extended))
                return bareName(*decoded);
        if (auto plain = headerParameter(*disposition, "filename"))
            return bareName(*plain);
    }
    return bareName(lastPathSegment(url));
}

}

#include "platform/json/QuickParse.h"

#include "platform/foundation/Utf16.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

namespace platform::json {

namespace {

// Bytes a text may hold as they are: printable ASCII but the quote and the backslash. Control
// characters must be escaped; bytes from 0x80 open a UTF-8 sequence to check.
constexpr std::array<bool, 256> kPlainTextBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

class QuickReader {
public:
    explicit QuickReader(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool readDocument(ParsedJson& value)
    {
        skipOpening();
        if (!readValue(value, 0))
            return false;
        skipSpace();
        return m_at == m_end;
    }

    // A document that is one object, its members handed to `member` as they are read.
    bool readMembers(const MemberReader& member)
    {
        skipOpening();
        if (m_at == m_end || *m_at != '{')
            return false;
        const bool read = readItems('}', [&] {
            std::string name;
            ParsedJson value;
            return readName(name) && readValue(value, 1) && member(std::move(name), std::move(value));
        });
        skipSpace();
        return read && m_at == m_end;
    }

private:
    bool readValue(ParsedJson& value, int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return depth < kMaxDepth && readObject(value, depth + 1);
        case '[':
            return depth < kMaxDepth && readArray(value, depth + 1);
        case '"': {
            std::string text;
            if (!readString(text))
                return false;
            value = std::move(text);
            return true;
        }
        case 't':
            return readLiteral("true", true, value);
        case 'f':
            return readLiteral("false", false, value);
        case 'n':
            return readLiteral("null", nullptr, value);
        default:
            return readNumber(value);
        }
    }

    bool readObject(ParsedJson& value, int depth)
    {
        value = ParsedJson::object();
        auto& members = value.get_ref<ParsedJson::object_t&>();
        return readItems('}', [&] {
            std::string key;
            // A repeated name keeps its last value, as with the full parser.
            return readName(key) && readValue(members[std::move(key)], depth);
        });
    }

    // A member's name and the colon after it, up to its value.
    bool readName(std::string& name)
    {
        if (m_at == m_end || *m_at != '"' || !readString(name))
            return false;
        skipSpace();
        if (m_at == m_end || *m_at != ':')
            return false;
        ++m_at;
        skipSpace();
        return true;
    }

    bool readArray(ParsedJson& value, int depth)
    {
        value = ParsedJson::array();
        auto& elements = value.get_ref<ParsedJson::array_t&>();
        return readItems(']', [&] { return readValue(elements.emplace_back(), depth); });
    }

    // At the opening bracket: the items `readItem` reads, separated by commas, up to `close`.
    template <class ReadItem>
    bool readItems(char close, ReadItem readItem)
    {
        ++m_at;
        skipSpace();
        if (m_at != m_end && *m_at == close) {
            ++m_at;
            return true;
        }
        for (;;) {
            if (!readItem())
                return false;
            skipSpace();
            if (m_at == m_end)
                return false;
            const char separator = *m_at++;
            if (separator == close)
                return true;
            if (separator != ',')
                return false;
            skipSpace();
        }
    }

    // At the opening quote; leaves the reader after the closing one.
    bool readString(std::string& text)
    {
        ++m_at;
        const char* run = m_at;
        for (;;) {
            while (m_at != m_end && kPlainTextBytes[static_cast<unsigned char>(*m_at)])
                ++m_at;
            if (m_at == m_end)
                return false;
            const auto byte = static_cast<unsigned char>(*m_at);
            if (byte == '"') {
                text.append(run, m_at);
                ++m_at;
                return true;
            }
            if (byte == '\\') {
                text.append(run, m_at);
                if (!readEscape(text))
                    return false;
                run = m_at;
            } else if (byte < 0x80 || !skipUtf8Sequence()) {
                return false;
            }
        }
    }

    // A well-formed UTF-8 sequence of two to four bytes (no overlong forms, no surrogates, nothing
    // past U+10FFFF), at its first byte.
    bool skipUtf8Sequence()
    {
        const auto first = static_cast<unsigned char>(*m_at);
        int following = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (first >= 0xC2 && first <= 0xDF) {
            following = 1;
        } else if (first >= 0xE0 && first <= 0xEF) {
            following = 2;
            if (first == 0xE0)
                low = 0xA0;
            else if (first == 0xED)
                high = 0x9F;
        } else if (first >= 0xF0 && first <= 0xF4) {
            following = 3;
            if (first == 0xF0)
                low = 0x90;
            else if (first == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (m_end - m_at <= following)
            return false;
        for (int i = 1; i <= following; ++i) {
            const auto byte = static_cast<unsigned char>(m_at[i]);
            if (byte < low || byte > high)
                return false;
            low = 0x80;
            high = 0xBF;
        }
        m_at += following + 1;
        return true;
    }

    // At the backslash.
    bool readEscape(std::string& text)
    {
        if (m_end - m_at < 2)
            return false;
        const char kind = m_at[1];
        m_at += 2;
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            text += kind;
            return true;
        case 'b':
            text += '\b';
            return true;
        case 'f':
            text += '\f';
            return true;
        case 'n':
            text += '\n';
            return true;
        case 'r':
            text += '\r';
            return true;
        case 't':
            text += '\t';
            return true;
        case 'u':
            return readCodePoint(text);
        default:
            return false;
        }
    }

    // After "\u": four hex digits, and a second escape when they are the high half of a pair.
    bool readCodePoint(std::string& text)
    {
        std::uint32_t code = 0;
        if (!readHex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                return false;
            m_at += 2;
            if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        utf16::appendUtf8(text, code);
        return true;
    }

    bool readHex4(std::uint32_t& code)
    {
        if (m_end - m_at < 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
            code = code * 16 + digit;
        }
        return true;
    }

    // JSON's number form. Whole numbers become unsigned, or signed with a minus, as with the full
    // parser; any other, and a whole number too large for 64 bits, a double.
    bool readNumber(ParsedJson& value)
    {
        const char* start = m_at;
        const bool negative = m_at != m_end && *m_at == '-';
        if (negative)
            ++m_at;
        if (m_at == m_end || !isDigit(*m_at))
            return false;
        if (*m_at++ != '0')
            skipDigits();
        bool whole = true;
        if (m_at != m_end && *m_at == '.') {
            whole = false;
            ++m_at;
            if (m_at == m_end || !isDigit(*m_at))
                return false;
            skipDigits();
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            whole = false;
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (m_at == m_end || !isDigit(*m_at))
                return false;
            skipDigits();
        }
        if (whole && (negative ? readWhole<ParsedJson::number_integer_t>(start, value) : readWhole<ParsedJson::number_unsigned_t>(start, value)))
            return true;
        // Out of a double's range, over or under, is the full parser's to judge.
        ParsedJson::number_float_t number = 0;
        if (std::from_chars(start, m_at, number).ec != std::errc())
            return false;
        value = number;
        return true;
    }

    // False when the number does not fit: it is then a double.
    template <class Whole>
    bool readWhole(const char* start, ParsedJson& value) const
    {
        Whole number = 0;
        if (std::from_chars(start, m_at, number).ec != std::errc())
            return false;
        value = number;
        return true;
    }

    bool readLiteral(std::string_view word, ParsedJson literal, ParsedJson& value)
    {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        value = std::move(literal);
        return true;
    }

    void skipDigits()
    {
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }

    // A byte order mark may open the text, as the full parser allows.
    void skipOpening()
    {
        if (m_end - m_at >= 3 && std::string_view(m_at, 3) == "\xEF\xBB\xBF")
            m_at += 3;
        skipSpace();
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    const char* m_at;
    const char* m_end;
};

}

std::optional<ParsedJson> quickParse(std::string_view text)
{
    ParsedJson value;
    if (!QuickReader(text).readDocument(value))
        return std::nullopt;
    return value;
}

bool quickReadMembers(std::string_view text, const MemberReader& member)
{
    return QuickReader(text).readMembers(member);
}

}

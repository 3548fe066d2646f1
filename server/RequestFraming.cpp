/*
 * Finds where an HTTP request ends in a buffer that grows between calls. The head is read first;
 * then the body is either measured by Content-Length or walked chunk by chunk. Offsets kept in the
 * object let each call resume where the last one stopped, so the caller may append to the bytes
 * but must not remove or change any before the request is complete. Complete and Refused are
 * final: later scans repeat the answer.
 */
#include "server/RequestFraming.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace vq::server {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b)
{
    // The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Digits only, as the field's grammar has it: no sign, no space inside, no hex.
std::optional<std::size_t> lengthOf(std::string_view value)
{
    // Eighteen digits stay below 2^63, so the sum below cannot overflow a 64-bit size_t.
    if (value.empty() || value.size() > 18)
        return std::nullopt;
    std::size_t length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    return length;
}

// The end of the line starting at `from` (the offset of its '\n'), or npos while unfinished.
std::size_t lineEnd(const std::string& bytes, std::size_t from)
{
    return bytes.find('\n', from);
}

std::string_view lineAt(const std::string& bytes, std::size_t from, std::size_t end)
{
    std::string_view line(bytes.data() + from, end - from);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

}

RequestFraming::State RequestFraming::refuse(int status)
{
    m_refusal = status;
    return State::Refused;
}

RequestFraming::State RequestFraming::scan(const std::string& bytes)
{
    // In m_refusal, m_end and m_headEnd zero means "not yet", which works because a head that was
    // read is never empty.
    if (m_refusal)
        return State::Refused;
    if (m_end)
        return State::Complete;
    if (!m_headEnd) {
        const auto state = readHead(bytes);
        if (state != State::Complete)
            return state;
    }
    if (!m_chunked) {
        if (bytes.size() < m_headEnd + m_length)
            return State::Incomplete;
        m_end = m_headEnd + m_length;
        return State::Complete;
    }
    return readChunks(bytes);
}

RequestFraming::State RequestFraming::readHead(const std::string& bytes)
{
    // The blank line that ends the head.
    std::size_t blank = std::string::npos;
    // `at` is a reference to m_headLineAt, so progress survives the call. A line without its '\n'
    // leaves it at that line's start, to be tried again when more bytes arrive.
    for (std::size_t& at = m_headLineAt; at < bytes.size() && at < kMaxHeadBytes;) {
        const auto end = lineEnd(bytes, at);
        if (end == std::string::npos)
            break;
        // Lines end in CRLF: a bare LF is read differently by different readers.
        if (end == at || bytes[end - 1] != '\r')
            return refuse(400);
        // The first line is the request line, so an empty one there does not end the head.
        if (at > 0 && lineAt(bytes, at, end).empty()) {
            blank = end + 1;
            break;
        }
        at = end + 1;
    }
    // Without a blank line the head may still grow, but only until the buffer reaches the head
    // limit.
    if (blank == std::string::npos)
        return bytes.size() >= kMaxHeadBytes ? refuse(431) : State::Incomplete;

    std::optional<std::size_t> length;
    int encodings = 0;
    // Starts after the request line. Every line up to `blank` was already seen to end in CRLF, so
    // lineEnd finds one each time.
    for (std::size_t at = lineEnd(bytes, 0) + 1; at < blank;) {
        const auto end = lineEnd(bytes, at);
        const auto line = lineAt(bytes, at, end);
        at = end + 1;
        if (line.empty())
            break;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return refuse(400);
        const auto name = line.substr(0, colon);
        // A space before the colon makes the name ambiguous between readers.
        if (name.back() == ' ' || name.back() == '\t')
            return refuse(400);
        const auto value = trimmed(line.substr(colon + 1));
        if (sameName(name, "Content-Length")) {
            const auto given = lengthOf(value);
            // Repeated lengths must agree: 5 and 5 pass, 5 and 6 are refused, and a list such as
            // "5, 5" fails the digits-only rule.
            if (!given || (length && *length != *given))
                return refuse(400);
            length = given;
        } else if (sameName(name, "Transfer-Encoding")) {
            // Only chunked, once: anything else leaves the body's end a guess.
            if (++encodings > 1 || !sameName(value, "chunked"))
                return refuse(400);
        } else if (sameName(name, "Expect")) {
            m_expectsContinue = sameName(value, "100-continue");
        }
    }
    // With both fields present, two readers could place the body's end differently. A
    // Content-Length of 0 counts as present too.
    if (length && encodings)
        return refuse(400);
    if (length && *length > m_maxBodyBytes)
        return refuse(413);
    // Set only after all checks pass, since a non-zero m_headEnd makes scan skip the head from
    // then on. With neither framing field the length is 0 and the request ends with its head.
    m_headEnd = blank;
    m_chunked = encodings > 0;
    m_length = length.value_or(0);
    m_chunkAt = blank;
    return State::Complete;
}

// For "5\r\nhello\r\n0\r\n\r\n" with m_chunkAt at 0, the data starts at 3 and the next size line
// at 3 + 5 + 2 = 10. The zero size moves m_chunkAt to 13, and the blank line there sets m_end to
// 15.
RequestFraming::State RequestFraming::readChunks(const std::string& bytes)
{
    for (;;) {
        const auto end = lineEnd(bytes, m_chunkAt);
        if (end == std::string::npos)
            return bytes.size() - m_chunkAt > kMaxChunkLineBytes ? refuse(400) : State::Incomplete;
        if (end - m_chunkAt > kMaxChunkLineBytes || end == m_chunkAt || bytes[end - 1] != '\r')
            return refuse(400);
        const auto line = lineAt(bytes, m_chunkAt, end);
        // The library that reads the request after us takes neither trailers nor extensions.
        if (m_inTrailers) {
            if (!line.empty())
                return refuse(400);
            m_end = end + 1;
            return State::Complete;
        }
        const auto sizeText = line;
        // Fifteen hex digits make at most 60 bits, so the size cannot overflow 64 bits.
        if (sizeText.empty() || sizeText.size() > 15)
            return refuse(400);
        std::size_t size = 0;
        for (const char c : sizeText) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return refuse(400);
            size = size * 16 + static_cast<std::size_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        }
        if (size == 0) {
            m_inTrailers = true;
            m_chunkAt = end + 1;
            continue;
        }
        m_chunkedBytes += size;
        // Checked on the announced size, before its data is waited for.
        if (m_chunkedBytes > m_maxBodyBytes)
            return refuse(413);
        const std::size_t data = end + 1;
        if (bytes.size() < data + size + 2) {
            // m_chunkAt still points at this size line, which the next call reads again, so its
            // size is taken back to avoid counting it twice.
            m_chunkedBytes -= size;
            return State::Incomplete;
        }
        if (bytes.compare(data + size, 2, "\r\n") != 0)
            return refuse(400);
        m_chunkAt = data + size + 2;
    }
}

std::string RequestFraming::headWithoutExpect(const std::string& bytes) const
{
    std::string head;
    head.reserve(m_headEnd);
    for (std::size_t at = 0; at < m_headEnd;) {
        const auto end = lineEnd(bytes, at);
        const auto line = lineAt(bytes, at, end);
        const auto colon = line.find(':');
        // The request line is kept even if its target contains a colon and looks like a field.
        // Other lines are copied with their CRLF, the closing blank line included.
        if (at == 0 || colon == std::string_view::npos || !sameName(line.substr(0, colon), "Expect"))
            head.append(bytes, at, end + 1 - at);
        at = end + 1;
    }
    return head;
}

}

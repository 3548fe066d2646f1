/*
 * Converts between bytes and Base64 text through Nettle. Encoding makes one unbroken string first
 * and cuts it into lines afterwards. Decoding filters the text before Nettle sees it, so only
 * grouping and padding can make it fail; empty text decodes to empty bytes, not to an absent
 * result.
 */
#include "platform/crypto/Base64.h"

#include <nettle/base64.h>

namespace platform::crypto {

namespace {

constexpr std::size_t kLineLength = 64;

bool inAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
        || c == '/' || c == '=';
}

std::string breakIntoLines(const std::string& encoded)
{
    std::string lines;
    lines.reserve(encoded.size() + encoded.size() / kLineLength * 2);
    for (std::size_t start = 0; start < encoded.size(); start += kLineLength) {
        if (start > 0)
            lines += "\r\n";
        // The last append stops at the string's end: 130 characters give lines of 64, 64 and 2.
        lines.append(encoded, start, kLineLength);
    }
    return lines;
}

}

std::string base64Encode(const Bytes& data, Base64Lines lines)
{
    std::string encoded(BASE64_ENCODE_RAW_LENGTH(data.size()), '\0');
    base64_encode_raw(encoded.data(), data.size(), data.data());
    return lines == Base64Lines::CrLfEvery64 ? breakIntoLines(encoded) : encoded;
}

std::optional<Bytes> base64Decode(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (inAlphabet(c))
            kept.push_back(c);
    }
    if (kept.size() % 4 != 0)
        return std::nullopt;

    base64_decode_ctx context;
    base64_decode_init(&context);
    Bytes decoded(BASE64_DECODE_LENGTH(kept.size()));
    std::size_t length = decoded.size();
    // The buffer is sized for the upper bound, and `length` comes back as the count written:
    // "QUI=" reserves 3 bytes and yields 2.
    if (!base64_decode_update(&context, &length, decoded.data(), kept.size(), kept.data())
        || !base64_decode_final(&context))
        return std::nullopt;
    decoded.resize(length);
    return decoded;
}

}

/*
 * Tests and cleans optional UTF-8 text, byte by byte and without changing the input.
 */
#include "core/util/Helpers.h"

namespace vq {

bool isEmptyText(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

std::optional<std::string> stripControlCharacters(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    std::string result;
    result.reserve(text->size());
    for (std::size_t i = 0; i < text->size(); ++i) {
        auto c = static_cast<unsigned char>((*text)[i]);
        // Bytes of multi-byte characters are 0x80 or above, so this test matches only single-byte
        // characters.
        if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F) {
            result += ' ';
            continue;
        }
        // U+0080-U+009F: C2 80 .. C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < text->size()) {
            auto next = static_cast<unsigned char>((*text)[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                result += ' ';
                // Skips the second byte, so the pair C2 85 becomes one space, not two.
                ++i;
                continue;
            }
        }
        result += static_cast<char>(c);
    }
    return result;
}

}

#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Text helpers every screen calls: measuring, the image-upload MD5, the full-address test, trimming
// of typed numbers and codes, and the emotion-code characters. Texts are UTF-8; lengths, indexes
// and trimming work in UTF-16 units as the phone counts them.
namespace vq {

// A set of characters, asked one UTF-16 unit at a time.
using CharacterSet = std::function<bool(char16_t)>;
// Blanks (Unicode space separators) and tab.
CharacterSet whitespaceCharacterSet();
// U+000A to U+000D, U+0085, U+2028, U+2029.
CharacterSet newlineCharacterSet();
CharacterSet whitespaceAndNewlineCharacterSet();

// The bounding size of the text in the font within the maximum size, fractions kept.
platform::Size textSizeWithFont(std::string_view text, const platform::Font& font, platform::Size maxSize);

// A file's byte size, or the sum of the sizes of a folder's direct entries; 0 when nothing is there.
std::uintmax_t fileSzie(const std::filesystem::path& path);

// The character whose UTF-8 form is F0 and three continuation bytes made from the value, or the
// single UTF-16 unit value % 65536 when those bytes are not UTF-8 (every value below U+10000).
std::string emojiWithIntCode(long value);
// The hexadecimal text read as C's strtol(text, 16) does, then emojiWithIntCode.
std::string emojiWithStringCode(std::string_view code);
bool isEmoji(std::string_view text);

// 32 upper-case hexadecimal digits of the MD5 of the UTF-8 bytes.
std::string md5(std::string_view text);
// The whole text matches "http+:[^\s]*": a plain-HTTP address, not a path (nor https).
bool isValidateUrl(std::string_view text);

std::string stringByTrimmingLeftCharactersInSet(std::string_view text, const CharacterSet& set);
std::string stringByTrimmingRightCharactersInSet(std::string_view text, const CharacterSet& set);
// Both ends; absent text gives "".
std::string trim(const std::optional<std::string>& text, const CharacterSet& set);
std::string trimWhitespace(const std::optional<std::string>& text);
std::string trimNewline(const std::optional<std::string>& text);
std::string trimWhitespaceAndNewline(const std::optional<std::string>& text);

// "20240301" -> "2024年03月01日".
std::string addYearMonthDayBetweenStr(std::string_view yyyyMMdd);
// "20240301" -> "2024 年 03 月 01 日".
std::string addYearMonthDay(std::string_view yyyyMMdd);

}

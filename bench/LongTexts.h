#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vqbench {

// The scripts of the long texts: Chinese with mobile numbers, Thai (broken with a dictionary, so
// never proven to lay out in pieces), digits with punctuation (no letter at all), English, and
// emoji between Chinese words.
enum Script : std::int64_t { kChinese, kThai, kDigits, kLatin, kEmoji };

// At least `bytes` of a post in one script, its numbers changing so that no line repeats.
inline std::string textOfBytes(std::size_t bytes, std::int64_t script = kChinese)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        if (script == kThai)
            text += "วันนี้เด็กๆ เล่นเกมในสนาม กรุณาติดต่อ 1381234" + std::to_string(1000 + i % 9000) + " ขอบคุณครับ ";
        else if (script == kDigits)
            text += "1234567890,.;:!?-+()[] ";
        else if (script == kLatin)
            text += "The children played in the garden today; please call 1381234" + std::to_string(1000 + i % 9000) + ". ";
        else if (script == kEmoji)
            text += "今天😀🎉👍开心🌈 ";
        else
            text += "请联系 1381234" + std::to_string(1000 + i % 9000) + " 或老师，";
    }
    return text;
}

}

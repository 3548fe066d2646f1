#pragma once

#include <string>
#include <string_view>

namespace platform {

// The Latin form of a Chinese text (ICU's "Han-Latin" then "Latin-ASCII": "张三" -> "zhang san"),
// for ordering names as the phone's pinyin converter does. Other scripts pass through; a text
// ICU cannot convert comes back unchanged.
std::string pinyinOf(std::string_view text);

}

#pragma once

#include <string>

namespace vqtest {

// `piece` written `count` times: the long runs and over-limit texts of the text tests.
inline std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

}

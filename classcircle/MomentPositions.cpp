/*
 * Orders two moment positions by their digits, without converting them to integers, so long ones
 * cannot overflow.
 */
#include "classcircle/MomentPositions.h"

#include <algorithm>

namespace vq {

namespace {

bool isWholeNumber(const std::string& text)
{
    // Empty text and signed numbers do not count as whole numbers and are compared as text.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string withoutLeadingZeros(const std::string& digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : digits.substr(first);
}

}

bool positionBefore(const std::string& a, const std::string& b)
{
    if (!isWholeNumber(a) || !isWholeNumber(b))
        return a < b;
    const std::string x = withoutLeadingZeros(a);
    const std::string y = withoutLeadingZeros(b);
    // Without leading zeros, more digits means a larger number: "0999" becomes "999" and comes
    // before "1014". Equal values give false both ways, as sorting requires.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

}

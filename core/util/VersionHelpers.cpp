/*
 * Reads the app's version texts from the information dictionary and orders version texts. The
 * comparison walks both texts together, taking digit runs as whole numbers and other bytes one at
 * a time, and the first difference decides.
 */
#include "core/util/Helpers.h"

#include "core/Keys.h"
#include "platform/foundation/Bundle.h"

namespace vq {

namespace {

// A value that is missing or not text becomes absent, which isVersionNotLower then answers with
// true.
std::optional<std::string> infoText(const char* key)
{
    auto value = platform::Bundle::mainBundle().objectForInfoDictionaryKey(key);
    if (!value.isText())
        return std::nullopt;
    return value.asText();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Compares two runs of digits by value, however long they are.
int compareDigitRuns(std::string_view a, std::string_view b)
{
    auto stripZeros = [](std::string_view run) {
        while (run.size() > 1 && run.front() == '0')
            run.remove_prefix(1);
        return run;
    };
    a = stripZeros(a);
    b = stripZeros(b);
    // With leading zeros gone, the longer run is the larger number, so nothing is converted and
    // nothing can overflow: "010" against "9" is two digits against one and gives 1.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int compareNumerically(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs count as numbers only when both sides are at a digit; a digit against another
        // character is compared by byte.
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t iEnd = i;
            std::size_t jEnd = j;
            while (iEnd < a.size() && isDigit(a[iEnd]))
                ++iEnd;
            while (jEnd < b.size() && isDigit(b[jEnd]))
                ++jEnd;
            if (int order = compareDigitRuns(a.substr(i, iEnd - i), b.substr(j, jEnd - j)))
                return order;
            // Equal runs are skipped whole, even when their lengths differ, as with "02" and "2".
            i = iEnd;
            j = jEnd;
            continue;
        }
        // UTF-8 byte order is code point order.
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is used up without a difference, so the one with something left is higher: "1.9.1"
    // comes after "1.9", and "1.0" after "1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}

std::optional<std::string> appShortVersion()
{
    return infoText(kInfoShortVersion);
}

std::optional<std::string> appBuildVersion()
{
    return infoText(kInfoBundleVersion);
}

bool isVersionNotLower(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a || !b)
        return true;
    return compareNumerically(*a, *b) >= 0;
}

}

#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// The text in Unicode's compatibility composition (NFKC): full-width digits, letters and signs an
// input method types become their plain forms ("１３８" reads "138"). Ill-formed UTF-8 becomes
// U+FFFD.
std::string compatibilityForm(std::string_view utf8);

}

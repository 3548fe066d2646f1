#pragma once

#include "platform/foundation/Locale.h"

#include <string>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/unistr.h>

// Conversions between our values and ICU's, shared by the ICU-backed classes.
namespace platform::icusupport {

// Invalid UTF-8 becomes U+FFFD, as everywhere else in the platform's text handling.
icu::UnicodeString toUnicode(std::string_view utf8);
std::string toUtf8(const icu::UnicodeString&);

// Accepts both "zh_CN" and "zh-Hant" forms.
icu::Locale toIcu(const Locale&);

// Milliseconds, as ICU counts dates.
inline double toIcuDate(double secondsSince1970) { return secondsSince1970 * 1000.0; }
inline double fromIcuDate(double milliseconds) { return milliseconds / 1000.0; }

}

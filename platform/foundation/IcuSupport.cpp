#include "platform/foundation/IcuSupport.h"

#include "platform/foundation/Utf16.h"

namespace platform::icusupport {

icu::UnicodeString toUnicode(std::string_view utf8)
{
    const std::u16string units = utf16::fromUtf8(utf8);
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    return utf16::toUtf8(std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length())));
}

icu::Locale toIcu(const Locale& locale)
{
    const std::string& identifier = locale.identifier();
    if (identifier.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(identifier, status);
        if (U_SUCCESS(status))
            return tagged;
    }
    return icu::Locale(identifier.c_str());
}

}

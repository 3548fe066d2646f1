/*
 * Normalises UTF-8 text to NFKC by way of ICU's UTF-16 strings, with a short cut for ASCII.
 */
#include "platform/foundation/CompatibilityForm.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/normalizer2.h>

namespace platform::text {

std::string compatibilityForm(std::string_view utf8)
{
    // Plain ASCII is its own form: the usual digits never pass through the normaliser.
    bool ascii = true;
    for (const char c : utf8)
        ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return std::string(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it is not deleted here.
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    const icu::UnicodeString source = icusupport::toUnicode(utf8);
    // Without a normaliser the text comes back unnormalised, though still converted to UTF-16 and
    // back.
    if (U_FAILURE(status))
        return icusupport::toUtf8(source);
    const icu::UnicodeString normal = nfkc->normalize(source, status);
    return icusupport::toUtf8(U_SUCCESS(status) ? normal : source);
}

}

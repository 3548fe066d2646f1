#include "platform/foundation/Pinyin.h"

#include "platform/foundation/IcuSupport.h"

#include <memory>
#include <mutex>

#include <unicode/translit.h>

namespace platform {

namespace {

// Building the transliterator reads ICU's rule data: once per process, used under a lock since
// a transliterator is not safe to share between threads.
struct PinyinTransliterator {
    std::mutex mutex;
    std::unique_ptr<icu::Transliterator> transliterator;

    PinyinTransliterator()
    {
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            transliterator.reset();
    }
};

PinyinTransliterator& pinyinTransliterator()
{
    static PinyinTransliterator shared;
    return shared;
}

}

std::string pinyinOf(std::string_view text)
{
    auto& shared = pinyinTransliterator();
    std::lock_guard lock(shared.mutex);
    if (!shared.transliterator)
        return std::string(text);
    icu::UnicodeString unicode = icusupport::toUnicode(text);
    shared.transliterator->transliterate(unicode);
    return icusupport::toUtf8(unicode);
}

}

#include "platform/foundation/Locale.h"

#include <mutex>

namespace platform {

namespace {
constexpr const char* kDeviceLocale = "zh_CN";

std::mutex g_localeMutex;
std::optional<Locale> g_current;
}

Locale Locale::current()
{
    std::lock_guard lock(g_localeMutex);
    return g_current.value_or(Locale(kDeviceLocale));
}

void Locale::setCurrent(std::optional<Locale> locale)
{
    std::lock_guard lock(g_localeMutex);
    g_current = std::move(locale);
}

}

/*
 * Hands out the configured cipher key and writes it to user defaults on the way, telling an
 * optional observer about each request first.
 */
#include "core/net/AuthenticationBusiness.h"

#include "core/Keys.h"
#include "core/config/ClientSettings.h"
#include "core/util/Helpers.h"

namespace vq {

namespace {

std::function<void()>& keyRequestObserver()
{
    static std::function<void()> observer;
    return observer;
}

}

void AuthenticationBusiness::setKeyRequestObserver(std::function<void()> observer)
{
    keyRequestObserver() = std::move(observer);
}

void AuthenticationBusiness::getSecretKeyFromServer(const Success& success, const Failure&)
{
    if (keyRequestObserver())
        keyRequestObserver()();
    if (!success)
        return;
    const std::string key = ClientSettings::shared().requestCipherKey().value_or("");
    // Stored before success runs, so a callback that enciphers at once works with this key.
    saveUserDefault(platform::Value(key), kUserDefaultSecretKey);
    success(key);
}

}

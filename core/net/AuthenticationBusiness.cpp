#include "core/net/AuthenticationBusiness.h"

#include "core/Keys.h"
#include "core/config/ClientSettings.h"
#include "core/util/Helpers.h"

namespace vq {

void AuthenticationBusiness::getSecretKeyFromServer(const Success& success, const Failure&)
{
    if (!success)
        return;
    const std::string key = ClientSettings::shared().requestCipherKey().value_or("");
    saveUserDefault(platform::Value(key), kUserDefaultSecretKey);
    success(key);
}

}

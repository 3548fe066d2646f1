#include "account/SettingBussiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "platform/json/JsonMapper.h"

namespace vq {

void SettingBussiness::postRevisepassWordfromSeviceWithInterface(SettingInterface interface, Success success,
                                                                 Failure failure)
{
    interface.encrypted = "1";
    RequestMethod::request(kPathCommonPassword, kPost, keyValuesOf(interface),
        [success](const RequestMethod::Reply& reply) {
            if (success)
                success(platform::json::mapObject<RequestBaseResult>(reply));
        },
        [failure](const std::optional<std::string>& text) {
            if (failure)
                failure(text);
        });
}

}

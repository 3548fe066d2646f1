/*
 * Sends the password change as a POST and passes the caller's two callbacks on.
 */
#include "account/SettingBussiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"

namespace vq {

void SettingBussiness::postRevisepassWordfromSeviceWithInterface(SettingInterface interface, Success success,
                                                                 Failure failure)
{
    // Set on the function's own copy, before the fields are turned into key values.
    interface.encrypted = "1";
    RequestMethod::requestDecClass<RequestBaseResult>(kPathCommonPassword, kPost, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

}

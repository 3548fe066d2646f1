#pragma once

#include "classcircle/Keys.h"
#include "platform/foundation/NotificationCenter.h"

namespace vq {

// The feed's notices that carry nothing: the publish page closed on a new post ("updateRow0"),
// and the parent changed account ("KEY_USER_CHANGEACCOUNT").
inline void postUpdateRow0()
{
    platform::NotificationCenter::defaultCenter().post(kNotificationUpdateRow0);
}

inline void postUserChangeAccount()
{
    platform::NotificationCenter::defaultCenter().post(kNotificationUserChangeAccount);
}

}

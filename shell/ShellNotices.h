#pragma once

#include "core/Keys.h"
#include "platform/foundation/NoticePayload.h"

#include <optional>
#include <string>

namespace vq {

// The shell's notices that carry nothing: refresh what the stored pushes show
// ("KEY_FOREGROUND_REFRESHUI", after becoming active and after every push), a school-bus push
// came in ("safebusNotice"), and a watch was bound or failed to ("KEYTABBARREMOVESYS").
inline void postForegroundRefresh()
{
    platform::NotificationCenter::defaultCenter().post(kNotificationForegroundRefreshUI);
}

inline void postSafebusNotice()
{
    platform::NotificationCenter::defaultCenter().post(kNotificationSafebusNotice);
}

inline void postTabBarRemoveSys()
{
    platform::NotificationCenter::defaultCenter().post(kNotificationTabBarRemoveSys);
}

// "KEYTABBARHIDDEN" is posted by nobody; its object would be a text. Nothing when it is not.
inline std::optional<std::string> tabBarHiddenTextOf(const platform::Notification& notification)
{
    const auto* text = platform::noticePayload<std::string>(notification);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

}

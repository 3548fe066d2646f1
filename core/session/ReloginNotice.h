#pragma once

#include "core/Keys.h"
#include "platform/foundation/NoticePayload.h"

#include <optional>

namespace vq {

// What "KEY_RELOGIN" carries: why the session ends, the number the login screen takes as its
// `loginType` (1 signed out, 5 a class-change push, 6 the class-change link; the request
// engine's server codes give 0 and 2).
struct ReloginNotice {
    long reason = 0;
};

inline void postRelogin(long reason)
{
    platform::NotificationCenter::defaultCenter().post(kNotificationRelogin, ReloginNotice{reason});
}

// Nothing when the notification carries no reason.
inline std::optional<long> reloginReasonOf(const platform::Notification& notification)
{
    const auto* notice = platform::noticePayload<ReloginNotice>(notification);
    return notice ? std::optional<long>(notice->reason) : std::nullopt;
}

}

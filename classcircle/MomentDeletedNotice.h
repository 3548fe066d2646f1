#pragma once

#include "classcircle/Keys.h"
#include "platform/foundation/NoticePayload.h"

#include <optional>
#include <string>

namespace vq {

// What "deleteMoment" carries: the `moment_id` of the moment the parent deleted on its detail
// screen, for the interaction list.
struct MomentDeletedNotice {
    std::string momentId;
};

inline void postMomentDeleted(std::string momentId)
{
    platform::NotificationCenter::defaultCenter().post(kNotificationDeleteMoment, MomentDeletedNotice{std::move(momentId)});
}

// Nothing when the notification carries no moment id.
inline std::optional<std::string> deletedMomentIdOf(const platform::Notification& notification)
{
    const auto* notice = platform::noticePayload<MomentDeletedNotice>(notification);
    return notice ? std::optional<std::string>(notice->momentId) : std::nullopt;
}

}

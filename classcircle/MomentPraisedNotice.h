#pragma once

#include "classcircle/DynamicModel.h"
#include "classcircle/Keys.h"
#include "platform/foundation/NoticePayload.h"

namespace vq {

// "updateUI:" carries the thumbs-up the parent gave on the moment detail screen, for the feed.
inline void postMomentPraised(const DynamicModel& praise)
{
    platform::NotificationCenter::defaultCenter().post(kNotificationUpdateUI, praise);
}

// Null when the notification carries no thumbs-up.
inline const DynamicModel* momentPraiseOf(const platform::Notification& notification)
{
    return platform::noticePayload<DynamicModel>(notification);
}

}

#pragma once

#include "account/MineKeys.h"
#include "platform/foundation/NoticePayload.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace vq {

// What "updateIconView" carries: the picture the server took as the child's new avatar.
struct IconChangeNotice {
    std::shared_ptr<const platform::Image> picture;
};

inline void postIconChange(std::shared_ptr<const platform::Image> picture)
{
    platform::NotificationCenter::defaultCenter().post(kNotificationUpdateIconView, IconChangeNotice{std::move(picture)});
}

// Nothing when the notification carries no picture.
inline std::shared_ptr<const platform::Image> changedIconOf(const platform::Notification& notification)
{
    const auto* notice = platform::noticePayload<IconChangeNotice>(notification);
    return notice ? notice->picture : nullptr;
}

}

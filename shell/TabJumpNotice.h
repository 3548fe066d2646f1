#pragma once

#include "core/Keys.h"
#include "platform/foundation/NoticePayload.h"

#include <optional>

namespace vq {

// What "KEYJUMPTOOTHERVC" carries: the index of the tab to select (0 class circle, 1 contacts,
// 2 discover, 3 mine).
struct TabJumpNotice {
    long index = 0;
};

inline void postTabJump(long index)
{
    platform::NotificationCenter::defaultCenter().post(kNotificationJumpToOtherVC, TabJumpNotice{index});
}

// Nothing when the notification carries no tab index.
inline std::optional<long> tabJumpIndexOf(const platform::Notification& notification)
{
    const auto* notice = platform::noticePayload<TabJumpNotice>(notification);
    return notice ? std::optional<long>(notice->index) : std::nullopt;
}

}

#pragma once

#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/Keys.h"
#include "platform/foundation/NoticePayload.h"

namespace vq {

// What "kRefreshSendClassNews" carries: how the send road ended for one post (the SendResult keys
// of classcircle/Keys.h), for the feed's entry of that post.
struct SendResultNotice {
    SendResult result;
};

inline void postSendResult(SendResult result)
{
    platform::NotificationCenter::defaultCenter().post(kNotificationRefreshSendClassNews, SendResultNotice{std::move(result)});
}

// Null when the notification carries no send result.
inline const SendResult* sendResultOf(const platform::Notification& notification)
{
    const auto* notice = platform::noticePayload<SendResultNotice>(notification);
    return notice ? &notice->result : nullptr;
}

}

#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "kit/Emotion.h"
#include "kit/EmotionKeys.h"

#include <optional>

namespace vq {

// The emotion keyboard's notices: an emotion chosen (its dictionary in the user info under
// kSelectEmotionKey, as the phone's keyboard hands it) and the delete key.
inline void postEmotionSelected(const Emotion& emotion)
{
    platform::Value::Dictionary info{{kSelectEmotionKey, emotion.toValue()}};
    platform::NotificationCenter::defaultCenter().post(kEmotionDidSelectNotification, {}, platform::Value(std::move(info)));
}

// Nothing when the user info holds no emotion.
inline std::optional<Emotion> selectedEmotionOf(const platform::Notification& notification)
{
    return Emotion::fromValue(notification.userInfo[kSelectEmotionKey]);
}

inline void postEmotionDeleted()
{
    platform::NotificationCenter::defaultCenter().post(kEmotionDidDeleteNotification);
}

}

#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <any>

namespace platform {

// The payload of a notification as the type its name promises, or null when it carries anything
// else: the one place a notice's object is taken out of its std::any. A notice's own header pairs
// it with the function that posts that type, so posters and readers cannot disagree.
template <class Payload>
const Payload* noticePayload(const Notification& notification)
{
    return std::any_cast<Payload>(&notification.object);
}

}

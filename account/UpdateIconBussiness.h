#pragma once

#include "account/UpdateIconInterface.h"
#include "core/net/RequestBaseResult.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The child's avatar: the picture to the image server, its id to the application server, and the
// session's child updated. Stateless.
class UpdateIconBussiness {
public:
    using Success = std::function<void(const RequestBaseResult&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // The whole change, from `image`. The upload blocks its thread: call it off the main thread.
    // On success the current child's `user_avatar` is the new id, stored in the parent record.
    // A picture that reaches the image server after its session has ended goes no further: the
    // failure runs with no text.
    static void updateIocnViewToSeviceWithInterface(UpdateIconInterface interface, Success success, Failure failure);
    // "/vq/common/student/avatar" with `avatar` alone.
    static void updateIocnImageViewToSeviceWithInterface(const UpdateIconInterface& interface, Success success,
                                                         Failure failure);
};

}

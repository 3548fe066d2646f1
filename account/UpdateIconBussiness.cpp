/*
 * Changes an avatar in two chained requests: the picture is uploaded first, then the id from that
 * reply is sent to the application server. The session's child is updated only after the second
 * one succeeds. The request data is captured by value, so the access token it started with is
 * still there to compare when the upload returns.
 */
#include "account/UpdateIconBussiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/foundation/Log.h"

namespace vq {

void UpdateIconBussiness::updateIocnViewToSeviceWithInterface(UpdateIconInterface interface, Success success,
                                                              Failure failure)
{
    const auto image = interface.image;
    RequestMethod::imageUpload(image,
        [interface, success, failure](const std::optional<std::string>& imageId) mutable {
            // The picture of a session that has ended is nobody's avatar: sent now, the request
            // would go out with the next parent's token and child.
            if (ParentInfoCenter::sharedParentInfoCenter().access_token() != interface.access_token) {
                platform::Log::write(RequestMethod::kEndedSessionReplyLine);
                if (failure)
                    failure(std::nullopt);
                return;
            }
            // The upload's id goes into the lambda's own copy, hence `mutable`; it must be set
            // before the call below turns the fields into parameters.
            interface.avatar = imageId;
            updateIocnImageViewToSeviceWithInterface(interface,
                [imageId, success](const RequestBaseResult& reply) {
                    if (!success)
                        return;
                    auto& session = ParentInfoCenter::sharedParentInfoCenter();
                    if (auto child = session.currentChildInfo()) {
                        child->user_avatar = imageId;
                        session.updateCurrentChildInfo(*child);
                    }
                    // Runs after the session update, so a callback that reads the current child
                    // finds the new avatar.
                    success(reply);
                },
                failure);
        },
        [failure](const platform::HttpError& error) {
            // Callers may pass an empty function, and calling an empty `std::function` throws.
            if (failure)
                failure(error.description);
        });
}

void UpdateIconBussiness::updateIocnImageViewToSeviceWithInterface(const UpdateIconInterface& interface,
                                                                   Success success, Failure failure)
{
    // Expects `avatar` to be filled in already; nothing here checks it.
    RequestMethod::requestDecClass<RequestBaseResult>(kPathStudentAvatar, kPost, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

}

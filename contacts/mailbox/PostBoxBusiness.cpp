/*
 * Turns the mailbox's parameter structs into key-value requests on one shared path, where the
 * method alone decides between listing posts (GET) and publishing one (POST).
 */
#include "contacts/mailbox/PostBoxBusiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "platform/json/JsonMapper.h"

namespace vq {

void PostBoxBusiness::getPostListFromServer(const PostBoxInterface& interface,
    Success<std::vector<PostBoxItemModel>> success, Failure failure)
{
    RequestMethod::request(kPathSchoolMail, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            if (!success)
                return;
            // A reply without a usable `data` reaches `success` as an empty list, so the caller
            // cannot tell it from a mailbox with no posts.
            const auto data = platform::json::mapMember<platform::ParsedJson>(reply, "data");
            success(data ? platform::json::mapList<PostBoxItemModel>(*data) : std::vector<PostBoxItemModel>{});
        },
        std::move(failure));
}

void PostBoxBusiness::putPostBoxToServer(const PublishPostBoxinterface& interface, Success<platform::ParsedJson> success,
    Failure failure)
{
    RequestMethod::request(kPathSchoolMail, kPost, keyValuesOf(interface), std::move(success), std::move(failure));
}

}

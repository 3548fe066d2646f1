/*
 * Sends the collect parameters as a PUT and turns the reply's `data` into a `CollectionModel` for
 * the caller.
 */
#include "contacts/discover/DiscoverBusiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "platform/json/JsonMapper.h"

namespace vq {

void DiscoverBusiness::collectionPushInter(const DiscoverInterface& interface, Success success, Failure failure)
{
    RequestMethod::request(kPathCollections, kPut, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            // A reply whose `data` yields no model still counts as success and passes a default
            // one.
            if (success)
                success(platform::json::mapMember<CollectionModel>(reply, "data").value_or(CollectionModel{}));
        },
        std::move(failure));
}

}

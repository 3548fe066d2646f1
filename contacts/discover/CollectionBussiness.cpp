/*
 * Fetches and deletes collections on the server and reads pages of them from the local table. Both
 * requests share one reply handler, which turns the reply into models, lets the table take them in
 * and only then calls the caller's success. They differ in the table update: the list replaces all
 * rows, the delete writes back the rows it gets. The paging reads ask the table alone and ignore
 * their failure callback.
 */
#include "contacts/discover/CollectionBussiness.h"

#include "contacts/discover/CollectionTable.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

// The reply's `data` as models, handed to `keep` (the table's update) and then to the caller.
RequestMethod::Success collectionsReply(std::function<void(const CollectionBussiness::Models&)> keep,
                                        CollectionBussiness::Success success, CollectionBussiness::Failure failure)
{
    return [keep = std::move(keep), success = std::move(success), failure = std::move(failure)](const RequestMethod::Reply& reply) {
        // Only the presence of `return_code` is checked, not its value. Anything else fails
        // without a text and leaves the table untouched.
        if (!reply.is_object() || !reply.contains("return_code")) {
            if (failure)
                failure(std::nullopt);
            return;
        }
        const auto data = reply.find("data");
        // A reply without `data` counts as an empty list. After a list request that empties the
        // table; after a delete it changes nothing.
        const auto models = data == reply.end() ? CollectionBussiness::Models{}
                                                : platform::json::mapList<CollectionModel>(*data);
        // The table is updated first, so a success callback that reads it finds the new rows.
        keep(models);
        if (success)
            success(models);
    };
}

std::optional<std::string> collectionIdOf(const std::optional<CollectionModel>& model)
{
    return model ? model->_id : std::nullopt;
}

}

void CollectionBussiness::getCollectionInfoFromServerWithInterface(const Collectioninterface& interface, Success success,
                                                                   Failure failure)
{
    // `failure` is copied, not moved, because both the reply handler and the request need it.
    RequestMethod::request(kPathCollections, kGet, keyValuesOf(interface),
        collectionsReply(&CollectionTable::replaceAll, std::move(success), failure), failure);
}

void CollectionBussiness::deleteCollectionInfoFromServerWithInterface(const Collectioninterface& interface,
                                                                      Success success, Failure failure)
{
    RequestMethod::request(kPathCollections, kDelete, keyValuesOf(interface),
        collectionsReply(&CollectionTable::writeBack, std::move(success), failure), failure);
}

void CollectionBussiness::getCollectionInfoFromRKTBServerWithHeaderInterFace(const std::optional<CollectionModel>& model,
                                                                             Success success, Failure)
{
    const auto id = collectionIdOf(model);
    // Without an id there is no row to be newer than, so the table is not asked. The read of older
    // rows does pass a missing id on, which there means starting from the top.
    const Models models = id ? CollectionTable::newerThan(id) : Models{};
    if (success)
        success(models);
}

void CollectionBussiness::getCollectionInfoFromRKTBServerWithInterface(const std::optional<CollectionModel>& model,
                                                                       Success success, Failure)
{
    const Models models = CollectionTable::olderThan(collectionIdOf(model));
    if (success)
        success(models);
}

}

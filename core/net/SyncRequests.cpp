/*
 * Fills the sync manager's request table with closures and hands it over in one call. The closures
 * capture nothing, so the manager may keep them as long as it likes.
 */
#include "core/net/SyncRequests.h"

#include "core/net/Collectioninterface.h"
#include "core/net/CommonBusiness.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/session/SyncManager.h"

namespace vq {

void installSyncRequests()
{
    SyncManager::Requests steps;
    // init() runs before the count is set, so nothing it fills in can overwrite the caller's
    // count.
    steps.collections = [](const std::string& count) {
        Collectioninterface interface;
        interface.init();
        interface.count = count;
        SyncManager::getCollectionSourceWithHeaderInterFace(interface);
    };
    steps.sendCollections = [](const Collectioninterface& interface) {
        RequestMethod::request(kPathCollections, kGet, keyValuesOf(interface), nullptr, nullptr);
    };
    steps.rights = [] { CommonBusiness::getRMConfigFromServer(nullptr, nullptr); };
    SyncManager::setRequests(std::move(steps));
}

}

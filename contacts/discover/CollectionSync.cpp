#include "contacts/discover/CollectionSync.h"

#include "contacts/discover/CollectionBussiness.h"
#include "core/session/SyncManager.h"

namespace vq {

void connectCollectionSync()
{
    // The sync wants only the refreshed table: its callbacks do nothing.
    SyncManager::setCollectionSource([](const Collectioninterface& interface) {
        CollectionBussiness::getCollectionInfoFromServerWithInterface(interface, nullptr, nullptr);
    });
}

}

/*
 * Builds one process-wide database object on the first call, opens it once, and hands every caller
 * a reference to that same object.
 */
#include "core/store/RKTBManager.h"

#include "core/store/StoreKeys.h"
#include "core/store/StorePaths.h"

namespace vq {

RKTBManager::RKTBManager(std::string path)
    : Database(std::move(path))
{
}

RKTBManager& RKTBManager::sharedRKTBManager()
{
    static RKTBManager* shared = [] {
        auto* manager = new RKTBManager(storeDocumentsDirectory() + "/" + kLegacyDatabaseFile);
        manager->open();
        return manager;
    }();
    return *shared;
}

}

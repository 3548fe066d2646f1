/*
 * Runs the refresh and clean-up steps around a sign-in. The requests themselves are function
 * objects, put into two process-wide guarded slots by setRequests and setCollectionSource; a step
 * whose function is not set does nothing. For collections, an installed source takes priority over
 * the plain send step.
 */
#include "core/session/SyncManager.h"

#include "core/Keys.h"
#include "core/session/LoginDateArchive.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Sandbox.h"

#include <memory>

namespace vq {

namespace {

constexpr const char* kSyncedArchives[] = {"LOGIN_SUCCESSTIME.archive", "ATTENDANCEHOLIDAY.archive", "ATTENDANCELIST.archive"};
constexpr const char* kCollectionCount = "50";
constexpr const char* kCleanClassNewsKeyPrefix = "flagCleanClassnews";

// The slot is a function-local static, so it exists from first use, whatever the order in which
// other static objects are built.
platform::Guarded<SyncManager::Requests>& requests()
{
    static platform::Guarded<SyncManager::Requests> steps;
    return steps;
}

platform::Guarded<SyncManager::CollectionSource>& collectionSource()
{
    static platform::Guarded<SyncManager::CollectionSource> source;
    return source;
}

}

void SyncManager::syncLoadData(std::function<void(bool)> completion)
{
    auto group = std::make_shared<platform::dispatch::Group>();
    auto& main = platform::dispatch::mainQueue();
    group->async(main, [] { syncConlletionData(); });
    group->async(main, [] { syncTeachingHomeData(); });
    group->async(main, [] { syncRMCConfig(); });
    // The block captures the group itself, which keeps it alive after this function returns and
    // until the notification has run.
    group->notify(main, [group, completion = std::move(completion)] {
        if (completion)
            completion(true);
    });
}

void SyncManager::syncCleanData()
{
    clearUserDefaults(platform::Value::Array{platform::Value(kUserDefaultSelectedChild)});
    platform::Value::Array paths;
    for (const char* name : kSyncedArchives)
        paths.emplace_back((platform::Sandbox::caches() / name).string());
    paths.emplace_back(LoginDateArchive::copyPath().string());
    deleteFilesAtPaths(paths);
}

void SyncManager::syncConlletionData()
{
    // The step is copied out of the slot first, so the call below runs on a local copy that a
    // later setRequests does not change.
    const auto collections = requests().get().collections;
    if (collections)
        collections(kCollectionCount);
}

void SyncManager::getCollectionSourceWithHeaderInterFace(const Collectioninterface& interface)
{
    const CollectionSource source = collectionSource().get();
    if (source) {
        source(interface);
        return;
    }
    const auto send = requests().get().sendCollections;
    if (send)
        send(interface);
}

void SyncManager::syncRMCConfig()
{
    const auto rights = requests().get().rights;
    if (rights)
        rights();
}

void SyncManager::expectionHandling()
{
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    // The key ends in the child's id, so the clean-up is remembered per child: id "42" gives
    // "flagCleanClassnews42". Without a child or an id it ends in "(null)", and all such cases
    // share one flag.
    const std::string key = kCleanClassNewsKeyPrefix + (child && child->user_id ? *child->user_id : std::string("(null)"));
    if (userDefaultForKey(key))
        return;
    // The flag is written after the delete. If the app stops between the two, the next call
    // deletes again instead of skipping rows that are still there.
    XGRKTBTool::sharedRKTBManager().deleteAllObjfromTable(kTableClassNews);
    saveUserDefault(platform::Value(true), key);
}

void SyncManager::setRequests(Requests steps)
{
    requests().set(std::move(steps));
}

void SyncManager::setCollectionSource(CollectionSource source)
{
    collectionSource().set(std::move(source));
}

}

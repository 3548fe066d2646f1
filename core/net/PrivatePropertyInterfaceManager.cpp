/*
 * Gives the process one access point to its services, creating transport and media objects afresh
 * for the caller and passing on references to the shared database and user objects.
 */
#include "core/net/PrivatePropertyInterfaceManager.h"

#include "core/net/MediaManager.h"
#include "core/net/NetWorkManager.h"
#include "core/session/UserInfoCenter.h"
#include "core/store/XGRKTBTool.h"

namespace vq {

PrivatePropertyInterfaceManager& PrivatePropertyInterfaceManager::sharedInterfaceManager()
{
    // Made once, thread-safely; lives for the whole process.
    static PrivatePropertyInterfaceManager* shared = new PrivatePropertyInterfaceManager();
    // The pointer is never deleted, so the reference stays valid even during process exit.
    return *shared;
}

std::shared_ptr<NetWorkManager> PrivatePropertyInterfaceManager::networkManager() const
{
    return std::make_shared<NetWorkManager>();
}

std::shared_ptr<MediaManager> PrivatePropertyInterfaceManager::mediaManager() const
{
    return std::make_shared<MediaManager>();
}

XGRKTBTool& PrivatePropertyInterfaceManager::databaseManager() const
{
    // The tool's own shared instance, which this object neither creates nor destroys.
    return XGRKTBTool::sharedRKTBManager();
}

UserInfoCenter& PrivatePropertyInterfaceManager::userInfoManager() const
{
    return UserInfoCenter::sharedUserInfoCenter();
}

}

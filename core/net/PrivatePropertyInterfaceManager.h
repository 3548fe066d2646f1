#pragma once

#include <memory>

namespace vq {

class MediaManager;
class NetWorkManager;
class UserInfoCenter;
class XGRKTBTool;
// Services the locator has a place for but no implementation: their readers always find none.
class DataManager;
class DeviceManager;
class IMManager;
class PushManager;

// The process-wide service locator: every caller gets its transport and media objects here.
class PrivatePropertyInterfaceManager {
public:
    // The one instance; there is no other way to make one.
    static PrivatePropertyInterfaceManager& sharedInterfaceManager();

    // A new transport object on every read.
    std::shared_ptr<NetWorkManager> networkManager() const;
    // A new media manager on every read.
    std::shared_ptr<MediaManager> mediaManager() const;
    // The shared object-table store.
    XGRKTBTool& databaseManager() const;
    // The shared teacher session.
    UserInfoCenter& userInfoManager() const;
    // Never set: always absent.
    std::shared_ptr<DataManager> dataManager() const { return nullptr; }
    std::shared_ptr<DeviceManager> deviceManager() const { return nullptr; }
    std::shared_ptr<IMManager> IMManger() const { return nullptr; }
    std::shared_ptr<PushManager> pushManager() const { return nullptr; }

    PrivatePropertyInterfaceManager(const PrivatePropertyInterfaceManager&) = delete;
    PrivatePropertyInterfaceManager& operator=(const PrivatePropertyInterfaceManager&) = delete;

private:
    PrivatePropertyInterfaceManager() = default;
};

}

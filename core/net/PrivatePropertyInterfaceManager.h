#pragma once

#include <memory>

namespace vq {

class MediaManager;
class NetWorkManager;

// The process-wide service locator: every caller gets its transport and media objects here.
class PrivatePropertyInterfaceManager {
public:
    // The one instance; there is no other way to make one.
    static PrivatePropertyInterfaceManager& sharedInterfaceManager();

    // A new transport object on every read.
    std::shared_ptr<NetWorkManager> networkManager() const;
    // A new media manager on every read.
    std::shared_ptr<MediaManager> mediaManager() const;

    PrivatePropertyInterfaceManager(const PrivatePropertyInterfaceManager&) = delete;
    PrivatePropertyInterfaceManager& operator=(const PrivatePropertyInterfaceManager&) = delete;

private:
    PrivatePropertyInterfaceManager() = default;
};

}

#pragma once

#include <functional>
#include <string>

namespace vq {

struct Collectioninterface;

// After a sign-in (and on every return to the foreground): clears what belonged to the previous
// sign-in, then refreshes the collections list and the feature rights without waiting for them.
class SyncManager {
public:
    // Sends both requests; the completion gets true once they are on their way, before any reply.
    static void syncLoadData(std::function<void(bool)> completion);
    static void syncCleanData();
    static void syncConlletionData();
    static void getCollectionSourceWithHeaderInterFace(const Collectioninterface& interface);
    static void syncRMCConfig();
    static void syncTeachingHomeData() {}
    static void expectionHandling();

    // The requests belong to the layer above the session, which installs them at start-up
    // (installSyncRequests); a missing step sends nothing.
    struct Requests {
        // Makes fresh collections parameters asking for `count` items and hands them to
        // getCollectionSourceWithHeaderInterFace.
        std::function<void(const std::string& count)> collections;
        // Sends collections parameters when no collections business is installed; the reply is dropped.
        std::function<void(const Collectioninterface&)> sendCollections;
        // The rights refresh, its outcome reported to nobody.
        std::function<void()> rights;
    };
    static void setRequests(Requests);

    // The collections business that sends the request and keeps "Collection_Table"; without one
    // the request is sent and its reply dropped.
    using CollectionSource = std::function<void(const Collectioninterface&)>;
    static void setCollectionSource(CollectionSource);
};

}

/*
 * Runs the session's load and clean steps against a stub server and a main loop that the tests
 * advance themselves. Loading sends a collections request and a rights request, then reports
 * completion without waiting for either reply. Stepping the loop by hand is what makes this order
 * visible.
 */
#include "core/net/Collectioninterface.h"
#include "core/net/RequestPaths.h"
#include "core/net/SyncRequests.h"
#include "core/session/SyncManager.h"
#include "platform/foundation/FileUtil.h"
#include "tests/support/RequestRoadFixture.h"

using platform::Json;

class SyncManagerTest : public vqtest::RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        vq::installSyncRequests();
    }

    void TearDown() override
    {
        // A test may install a source that refers to its own local variables, so it has to be
        // removed before another test can trigger it.
        vq::SyncManager::setCollectionSource(nullptr);
        RequestRoadTest::TearDown();
    }
};

TEST_F(SyncManagerTest, TheCompletionRunsOnceBothRequestsAreSentBeforeAnyReply)
{
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    stub().forceReply(vq::kPathCollections, forced(R"({"return_code":"0","data":[]})"));
    std::vector<std::string> events;
    vq::SyncManager::syncLoadData([&](bool ok) {
        events.push_back(ok ? "completion YES" : "completion NO");
        // Records whether the rights had already arrived at the moment of completion, since
        // looking later could not tell.
        events.push_back(vq::RightManagement::sharedRightManagement().moduleControl() ? "rights already here" : "no rights yet");
    });
    EXPECT_TRUE(events.empty()) << "nothing runs before the current pass of the main loop";
    // Waits for the collections request to be logged and for the rights to arrive. A second
    // completion in that time would leave four events instead of two.
    ASSERT_TRUE(loop().runUntil([&] {
        return stub().requestLog().last(vq::kPathCollections) && vq::RightManagement::sharedRightManagement().moduleControl();
    }));
    EXPECT_EQ(events, (std::vector<std::string>{"completion YES", "no rights yet"}));
    EXPECT_EQ(stub().requestLog().last(vq::kPathCollections)->queryValue("count"), "50");
    EXPECT_EQ(stub().requestLog().last(vq::kPathCollections)->queryValue("access_token"), "token-a");
}

TEST_F(SyncManagerTest, TheCompletionSaysYesWithTheServerUnreachable)
{
    setReachable(false);
    server->stop();
    std::optional<bool> result;
    vq::SyncManager::syncLoadData([&](bool ok) { result = ok; });
    ASSERT_TRUE(loop().runUntil([&] { return result.has_value(); }));
    // The flag does not report success: it is true although no request could reach a server.
    EXPECT_TRUE(*result);
    // Lets all pending work finish first, so that the check below cannot pass merely because a
    // reply is still on its way.
    loop().runUntilIdle();
    EXPECT_FALSE(vq::RightManagement::sharedRightManagement().moduleControl());
}

TEST_F(SyncManagerTest, AnInstalledCollectionsBusinessGetsFiftyItemsAsked)
{
    std::optional<std::string> asked;
    vq::SyncManager::setCollectionSource([&](const vq::Collectioninterface& interface) { asked = interface.count; });
    // An empty completion is accepted, and the collections step still runs.
    vq::SyncManager::syncLoadData(nullptr);
    ASSERT_TRUE(loop().runUntil([&] { return asked.has_value(); }));
    EXPECT_EQ(*asked, "50");
}

TEST_F(SyncManagerTest, CleaningForgetsTheSelectedChildAndTheArchives)
{
    vq::saveUserDefault(platform::Value("c-2"), vq::kUserDefaultSelectedChild);
    const auto caches = platform::Sandbox::caches();
    platform::files::makeFolders(caches);
    for (const char* name : {"LOGIN_SUCCESSTIME.archive", "ATTENDANCELIST.archive", "keep.archive"})
        platform::files::writeAtomically(caches / name, "x");
    // The second round starts with the value and both archives already gone, so cleaning must also
    // work when there is nothing left to delete.
    for (int round = 0; round < 2; ++round) {
        vq::SyncManager::syncCleanData();
        // The selection is overwritten with an empty text, not removed. The fallback would show up
        // if the stored value were of another kind.
        EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultSelectedChild)->asText("<not text>"), "");
        EXPECT_FALSE(std::filesystem::exists(caches / "LOGIN_SUCCESSTIME.archive"));
        EXPECT_FALSE(std::filesystem::exists(caches / "ATTENDANCELIST.archive"));
        EXPECT_TRUE(std::filesystem::exists(caches / "keep.archive"));
    }
}

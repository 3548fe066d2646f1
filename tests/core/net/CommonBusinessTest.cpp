#include "core/net/CommonBusiness.h"
#include "core/net/RequestPaths.h"
#include "core/store/StoreKeys.h"
#include "tests/support/RequestRoadFixture.h"

using platform::Json;

class CommonBusinessTest : public vqtest::RequestRoadTest {
protected:
    // The sign-in comes after the base set-up and before any request, so all tests here run as the
    // same user with one child.
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    }

    // Sorting makes the comparison independent of the order in which the table returns its rows. A
    // row without an id would appear as an empty text instead of being dropped.
    std::vector<std::string> storedDeviceIds()
    {
        std::vector<std::string> ids;
        for (const auto& row : vq::XGRKTBTool::sharedRKTBManager().getAllObjsOnlyResultFromTable(vq::kTableEquipment))
            ids.push_back(row.value("_id", ""));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Gives nullopt when the request failed and an empty list when it succeeded without devices.
    // The tests rely on that difference, since only the second case empties the table.
    std::optional<std::vector<vq::MyEquipmentResult>> fetchDevices()
    {
        std::optional<std::vector<vq::MyEquipmentResult>> devices;
        bool done = false;
        vq::CommonBusiness::getMyEquipmentFromServer([&](const auto& list) { devices = list; done = true; },
            [&](const std::optional<std::string>&) { done = true; });
        EXPECT_TRUE(loop().runUntil([&] { return done; }));
        return devices;
    }
};

TEST_F(CommonBusinessTest, AConfigurationReplyReplacesOnlyTheGroupsItCarries)
{
    stub().forceReply(vq::kPathConfigInfo, forced(R"({"return_code":"0","data":{"channel_configs":{"channel":"appstore"}}})"));
    std::optional<vq::ConfigInfoResult> reply;
    // No failure callback is given, so a failed request would show up as a wait that runs out.
    vq::CommonBusiness::getConfigInfoFromServer([&](const vq::ConfigInfoResult& r) { reply = r; }, nullptr);
    ASSERT_TRUE(loop().runUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(vq::RequestEnvironment::channel(), "appstore");
    EXPECT_EQ(vq::RequestEnvironment::apiEndpoint(), stub().baseUrl());
    EXPECT_EQ(reply->return_code, "0");
    ASSERT_TRUE(reply->data);
    ASSERT_TRUE(reply->data->channel_configs);
    EXPECT_EQ(reply->data->channel_configs->channel, "appstore");
    EXPECT_FALSE(reply->data->env_configs) << "a group the reply does not carry stays absent";

    // A "data" that is no dictionary changes nothing and still reaches success.
    reply.reset();
    stub().forceReply(vq::kPathConfigInfo, forced(R"({"return_code":"0","data":["channel_configs"]})"));
    vq::CommonBusiness::getConfigInfoFromServer([&](const vq::ConfigInfoResult& r) { reply = r; }, nullptr);
    // The reset above is what makes this a real wait. With the first answer still held, the
    // condition would be true at once.
    ASSERT_TRUE(loop().runUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(vq::RequestEnvironment::channel(), "appstore");
    EXPECT_FALSE(reply->data);

    // A failure passes the engine's text and leaves the configuration.
    std::optional<std::string> failure;
    stub().forceReply(vq::kPathConfigInfo, forced(R"({"return_code":"1","error_msg":"配置不可用"})"));
    vq::CommonBusiness::getConfigInfoFromServer(nullptr, [&](const std::optional<std::string>& t) { failure = t; });
    ASSERT_TRUE(loop().runUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, "配置不可用");
    EXPECT_EQ(vq::RequestEnvironment::channel(), "appstore");
}

TEST_F(CommonBusinessTest, TheDeviceTableHoldsExactlyTheLastRepliesDevices)
{
    // The first fetch uses the server's own reply with two devices. From here the table goes from
    // two rows to one, stays at one through the failure, and ends at none.
    auto devices = fetchDevices();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 2u);
    EXPECT_EQ((*devices)[1].device->device_id, "B300400");
    EXPECT_EQ(storedDeviceIds(), (std::vector<std::string>{"dev-band-1", "dev-watch-1"}));
    const auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(std::string("dev-band-1"), vq::kTableEquipment);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, "5");

    // The new device was not in the first reply, so finding it alone shows that the old rows were
    // removed and not just added to.
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"0","data":[{"_id":"dev-cam-1","type":2,"device":{"device_id":"C1"}}]})"));
    devices = fetchDevices();
    EXPECT_EQ(storedDeviceIds(), std::vector<std::string>{"dev-cam-1"});

    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"1","error_msg":"x"})"));
    EXPECT_FALSE(fetchDevices());
    EXPECT_EQ(storedDeviceIds(), std::vector<std::string>{"dev-cam-1"}) << "a failure keeps the last devices";

    // A dictionary where a list is expected counts as a success with no devices. Unlike the
    // failure before it, this reply clears the table.
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"0","data":{"_id":"not a list"}})"));
    devices = fetchDevices();
    ASSERT_TRUE(devices);
    EXPECT_TRUE(devices->empty());
    EXPECT_TRUE(storedDeviceIds().empty());
}

TEST_F(CommonBusinessTest, WithoutCallbacksTheLocalEffectsStillHappen)
{
    vq::CommonBusiness::getMyEquipmentFromServer(nullptr, nullptr);
    vq::CommonBusiness::getRMConfigFromServer(nullptr, nullptr);
    // Without callbacks nothing announces the end of the requests, so the wait polls the effects
    // themselves: both device rows and a rights tree in memory. The file is then checked without a
    // further wait, so it has to be written by the time the tree can be seen.
    ASSERT_TRUE(loop().runUntil([&] {
        return storedDeviceIds().size() == 2 && vq::RightManagement::sharedRightManagement().moduleControl().has_value();
    }));
    EXPECT_TRUE(std::filesystem::exists(vq::RightManagement::configPath()));
}

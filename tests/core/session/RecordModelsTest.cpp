/*
 * Checks models that are turned into JSON and back: the parameters sent with requests, and a
 * device entry kept in its table. A request object collects its common parameters in init from the
 * bundle, the channel configuration and the parent's session, so a test has to prepare those
 * sources first.
 */
#include "core/config/EnvironmentConfigModel.h"
#include "core/net/Collectioninterface.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/MyEquipmentResult.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/json/JsonMapper.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

using platform::Json;

namespace {

class RecordModelsTest : public vqtest::SessionTest {
protected:
    void TearDown() override
    {
        // The main bundle and the configuration are shared by the whole process. Unless both are
        // reset, the build number 320 and the channel "fir" would carry over into later tests.
        platform::Bundle::resetMainBundle();
        vq::EnvironmentConfigModel::sharedEnvironmentConfigModel().setChannel_configs(std::nullopt);
        SessionTest::TearDown();
    }
};

TEST_F(RecordModelsTest, CommonParametersBeforeLoginHoldOnlyTheFixedOnes)
{
    vq::EnvironmentConfigModel::sharedEnvironmentConfigModel().setChannel_configs(vq::ChannelConfigModel { "fir" });
    platform::Bundle::mainBundle().setInfoDictionary(platform::Value::Dictionary { { "CFBundleVersion", "320" } });
    // Rereads the session from storage, so that no child from earlier use remains in the shared
    // object and adds student parameters.
    vq::ParentInfoCenter::init();
    vq::Collectioninterface interface;
    interface.init();
    interface.count = "50";
    const Json keys = platform::json::keyValues(interface);
    std::vector<std::string> names;
    for (const auto& [key, value] : keys.items())
        names.push_back(key);
    // The comparison includes the order of the keys. Properties without a value, such as the
    // student's id, must not appear at all.
    EXPECT_EQ(names, (std::vector<std::string> { "client_role", "user_role", "request_from", "app", "platform",
                         "build_num", "channel", "encrypted", "api_version", "count" }));
    EXPECT_EQ(keys["build_num"], "320");
    EXPECT_EQ(keys["client_role"], "1");
}

TEST_F(RecordModelsTest, CommonParametersCarryTheCurrentChild)
{
    vq::ParentInfoCenter::sharedParentInfoCenter().updateUserInfo(Json { { "parent_id", "p" },
        { "students", Json::array({ { { "user_id", "31" }, { "user_display_name", "小明" }, { "status", "2" } } }) } });
    vq::RequestBaseInterface interface;
    interface.init();
    EXPECT_EQ(interface.student_id, "31");
    // The child's display name fills two parameters, and its status "2" is sent as is_graduation.
    EXPECT_EQ(interface.user_name, "小明");
    EXPECT_EQ(interface.user_display_name, "小明");
    EXPECT_EQ(interface.is_graduation, "2");
    EXPECT_FALSE(platform::json::keyValues(interface).contains("module_name"));
}

TEST_F(RecordModelsTest, DeviceEntryRoundTripsThroughItsTable)
{
    // The outer entry and the nested device both have an _id and a type, so mixing up the two
    // levels would show. The unknown key is dropped by the first mapping, before anything is
    // stored.
    const Json entry = { { "_id", 5 }, { "type", "2" }, { "title", "教室摄像头" }, { "enable", "1" },
        { "device", { { "device_id", "d1" }, { "url", "rtmp://x" }, { "_id", "x1" }, { "type", "2" } } },
        { "unknown", true } };
    auto device = platform::json::mapObject<vq::MyEquipmentResult>(entry);
    auto& tool = vq::XGRKTBTool::sharedRKTBManager();
    // The number 5 has become the text "5" by now, which serves as both key and position.
    tool.insertDBwithId(device._id, device.type, device._id, platform::json::keyValues(device),
        std::string(vq::kTableEquipment));
    auto stored = tool.getAllObjsOnlyResultFromTable(vq::kTableEquipment);
    ASSERT_EQ(stored.size(), 1u);
    auto back = platform::json::mapObject<vq::MyEquipmentResult>(stored[0]);
    EXPECT_EQ(back._id, "5");
    EXPECT_EQ(back.device->url, "rtmp://x");
    EXPECT_FALSE(stored[0].contains("unknown"));
}

}

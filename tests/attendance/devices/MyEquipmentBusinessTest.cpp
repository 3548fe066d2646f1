#include "attendance/devices/MyEquipmentBusiness.h"
#include "core/net/RequestPaths.h"
#include "core/store/EquipmentTable.h"
#include "core/store/StoreKeys.h"
#include "tests/support/RequestRoadFixture.h"

using platform::Json;

namespace {

// Signs in one child for each test. The requests are expected to carry that child's id, c-1,
// although no test sets it.
class MyEquipmentBusinessTest : public vqtest::RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        signIn("token-dev", "u-dev", Json::array({child("c-1", "小明", "class-1")}));
    }

    // Builds a request and calls init() on it before a caller changes any field, so values set by
    // the test are not overwritten by the defaults.
    template <class T>
    static T made()
    {
        T interface;
        interface.init();
        return interface;
    }

    // Returns no value when the request failed, and an empty vector when it succeeded without
    // devices. The tests rely on telling these apart.
    std::optional<std::vector<vq::MyEquipmentResult>> list()
    {
        auto interface = made<vq::MyEquipmentInterface>();
        interface.api_version = "1.3";
        auto outcome = run<std::vector<vq::MyEquipmentResult>>([&](auto success, auto failure) {
            vq::MyEquipmentBusiness::getMyEquipmentFromServerWithInterface(interface, success, failure);
        });
        return outcome.reply;
    }

    // Stored rows in the store's read order: their ids.
    static std::vector<std::string> storedIds()
    {
        std::vector<std::string> ids;
        for (const auto& row : vq::XGRKTBTool::sharedRKTBManager().getAllObjsOnlyResultFromTable(vq::kTableEquipment))
            ids.push_back(row.value("_id", ""));
        return ids;
    }

    // The outer optional says whether the request succeeded, the inner one whether the reply held
    // a record. The failure text is written just when the caller passes a pointer for it.
    std::optional<std::optional<vq::MySmartBindingResultModel>> bind(const std::string& code, const std::string& type,
        std::optional<std::string>* failure = nullptr)
    {
        auto interface = made<vq::MySmartBingDeviceInterface>();
        interface.device_id = code;
        interface.type = type;
        auto outcome = run<std::optional<vq::MySmartBindingResultModel>>([&](auto success, auto fail) {
            vq::MyEquipmentBusiness::bindingDevice(interface, success, fail);
        });
        if (failure)
            *failure = outcome.failureText;
        return outcome.reply;
    }
};

// Runs four replies in a row against the same table: a full list, a shorter one, a failure and a
// success without data. The order matters, since each check depends on the rows the reply before
// it left behind.
TEST_F(MyEquipmentBusinessTest, AListReplyReplacesTheTableInIdOrderAndSkipsEntriesWithoutId)
{
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"0","data":[
        {"_id":"a-1","type":"1","title":"手表","device":{"device_id":"W1","url":"","type":"1"}},
        {"type":"5","title":"无编号手环"},
        {"_id":"c-3","type":"2","title":"摄像头"},
        {"_id":"b-2","type":"6","title":"隐藏"}]})"));
    const auto devices = list();
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 4u) << "an entry without _id still reaches the caller";
    EXPECT_EQ((*devices)[1].title, "无编号手环");
    // The reply's order was a-1, c-3, b-2, so neither insertion order nor its reverse would give
    // this result. The entry without an _id has left no row.
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"c-3", "b-2", "a-1"})) << "rows read back by _id, descending";
    EXPECT_EQ(stub().requestLog().last(vq::kPathDevice)->queryValue("api_version"), "1.3");

    const auto stored = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(std::string("c-3"), vq::kTableEquipment);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, "2");
    // No position was sent; the stored one is the entry's _id.
    EXPECT_EQ(stored->position, "c-3");
    EXPECT_FALSE(stored->itemResult->contains("device")) << "an absent device has no key";
    EXPECT_FALSE(stored->itemResult->contains("enable"));
    // Of the three stored rows c-3 alone has type 2, so one entry is expected. It came without a
    // device, and reading it back must not invent one.
    const auto monitors = vq::EquipmentTable::videoMonitorEntries();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_FALSE(monitors[0].device);

    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"0","data":[{"_id":"z-9","type":"1"}]})"));
    ASSERT_TRUE(list());
    EXPECT_EQ(storedIds(), std::vector<std::string>{"z-9"}) << "the later reply replaces the earlier one";

    // z-9 is still stored from the reply before, which is what makes a wrongly emptied table
    // visible here.
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"1","error_msg":"服务器维护中"})"));
    EXPECT_FALSE(list());
    EXPECT_EQ(storedIds(), std::vector<std::string>{"z-9"}) << "a failure keeps the rows";

    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"0"})"));
    const auto none = list();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(storedIds().empty()) << "a reply without data empties the table";
}

TEST_F(MyEquipmentBusinessTest, BindingSendsTheCodeAndTypeAsBodyAndTheNextListShowsTheDeviceBound)
{
    const auto record = bind("W100200", "1");
    ASSERT_TRUE(record && *record);
    EXPECT_EQ((*record)->device_id, "W100200");
    EXPECT_EQ((*record)->url, stub().url("/pages/device_page"));
    const auto sent = platform::json::parse(stub().requestLog().last(vq::kPathDeviceBinding)->body);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->value("device_id", ""), "W100200");
    EXPECT_EQ(sent->value("type", ""), "1");
    EXPECT_EQ(sent->value("student_id", ""), "c-1");

    auto devices = list();
    ASSERT_TRUE(devices);
    // The url is what tells a bound device from an unbound one: the watch now has the page's
    // address, the second device an empty string.
    EXPECT_EQ((*devices)[0].device->url, stub().url("/pages/device_page"));
    EXPECT_EQ((*devices)[1].device->url, "");

    // The unbinding names the type and no device id; together with the child's id that is all the
    // request is checked for.
    auto unbinding = made<vq::MyEquipmentUnbindingInterface>();
    unbinding.type = "1";
    const auto removed = run<vq::RequestBaseResult>([&](auto success, auto failure) {
        vq::MyEquipmentBusiness::removeMyEquipmentFromServerWithInterface(unbinding, success, failure);
    });
    ASSERT_TRUE(removed.reply);
    EXPECT_EQ(removed.reply->return_code, "0");
    // The earlier list calls are logged under the same path, so the newest entry is the one to
    // look at.
    const auto request = stub().requestLog().entriesFor(vq::kPathDevice).back();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.queryValue("type"), "1");
    EXPECT_EQ(request.queryValue("student_id"), "c-1");
    EXPECT_EQ(storedIds().size(), 2u) << "unbinding leaves the table to the next list";
    devices = list();
    EXPECT_EQ((*devices)[0].device->url, "");
}

// The two codes are refused for different reasons: NOPE is unknown to the server, while B300400 is
// refused because of its type when sent as type 1.
TEST_F(MyEquipmentBusinessTest, ABindingFailureCarriesTheServersTextAndAnEmptyDataIsNoRecord)
{
    std::optional<std::string> failure;
    EXPECT_FALSE(bind("NOPE", "1", &failure));
    EXPECT_EQ(failure, "设备编号无效，请确认后重试");
    EXPECT_FALSE(bind("B300400", "1", &failure));
    EXPECT_EQ(failure, "设备类型不符，请确认后重试");

    stub().forceReply(vq::kPathDeviceBinding, forced(R"({"return_code":"0","data":[]})"));
    const auto record = bind("W100200", "1");
    // A success with an empty array is still a reply, so the outer optional is set and the inner
    // one is not.
    ASSERT_TRUE(record);
    EXPECT_FALSE(*record);
}

// The first camera has both "description" and "descriptions", and the model must take the former.
// The second sends its status as the number 1 and must get the text "1". k2 stays before k1, so
// the cameras are not sorted by id.
TEST_F(MyEquipmentBusinessTest, CamerasMapDescriptionIntoDescriptionsAndKeepReplyOrder)
{
    stub().forceReply(vq::kPathVideoMonitors, forced(R"({"return_code":"0","data":[
        {"_id":"k2","label":"操场","description":"东侧","descriptions":"ignored","status":"2","enable_options":[1,"a"]},
        {"_id":"k1","label":"教室","status":1}]})"));
    const auto cameras = run<std::vector<vq::VideoMonitorModel>>([&](auto success, auto failure) {
        vq::MyEquipmentBusiness::getVideoMonitorFromServerWithInterface(made<vq::VideoMonitorInterface>(), success, failure);
    });
    ASSERT_TRUE(cameras.reply);
    ASSERT_EQ(cameras.reply->size(), 2u);
    EXPECT_EQ((*cameras.reply)[0].descriptions, "东侧");
    EXPECT_EQ((*cameras.reply)[0].enable_options, Json::array({1, "a"}));
    EXPECT_EQ((*cameras.reply)[1].status, "1");
    // No version is set in this test, unlike in list(), so 1.2 is the camera request's own
    // default.
    EXPECT_EQ(stub().requestLog().last(vq::kPathVideoMonitors)->queryValue("api_version"), "1.2");
}

}

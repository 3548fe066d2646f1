#include "attendance/devices/DevicePageAddress.h"
#include "attendance/devices/EquipmentBindingSuccessViewController.h"
#include "attendance/devices/EquipmentBrandHomeViewController.h"
#include "attendance/devices/EquipmentBrandViewController.h"
#include "attendance/devices/MyEquipmentBusiness.h"
#include "attendance/devices/MyEquipmentTableViewController.h"
#include "core/Keys.h"
#include "core/net/RequestPaths.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/ArticlePlaceholderViewController.h"
#include "tests/attendance/devices/DeviceScreenFixture.h"
#include "tests/support/PageFingers.h"

namespace {

// Fills the three fields these tests depend on and leaves the rest of the device at its defaults.
// The type is text here while the address inputs take a number, so a row of the table can make the
// two disagree.
vq::Device deviceOf(const char* url, const char* id, const char* type)
{
    vq::Device device;
    device.url = url;
    device.device_id = id;
    device.type = type;
    return device;
}

TEST(DevicePageAddress, EachValueIsEncodedOnItsOwnAndTheTypeDecidesTheAdditions)
{
    // The id holds an ampersand to show that the watchId value is encoded too: B&1 has to come out
    // as B%261.
    vq::MySmartBindingResultModel bound;
    bound.url = "http://h/bound";
    bound.device_id = "B&1";
    vq::MySmartBindingResultModel emptyUrl;
    emptyUrl.url = "";
    // Type 1 adds studentId, type 2 adds userName and className, type 5 adds neither. "after a
    // binding" takes its url and id from the result, not the device, and gets no studentId because
    // the number 5 decides, not the device's "1". "binding without base" expects no address
    // although its device has a url: a result with an empty url does not fall back to the device.
    const struct {
        const char* name;
        std::optional<vq::MySmartBindingResultModel> result;
        std::optional<vq::Device> device;
        long type;
        std::optional<std::string> expected;
    } cases[] = {
        {"watch from the list", std::nullopt, deviceOf("http://h/w", "W1", "1"), 1,
            "http://h/w?watchId=W1&token=t%2B1&userId=u%3D1&studentId=c%201"},
        {"band from the list", std::nullopt, deviceOf("http://h/b", "B1", "5"), 5, "http://h/b?watchId=B1&token=t%2B1&userId=u%3D1"},
        {"video monitor", std::nullopt, deviceOf("http://h/v", "V1", "2"), 2,
            "http://h/v?watchId=V1&token=t%2B1&userId=u%3D1&userName=%E5%B0%8F%E6%98%8E&className=%E5%A4%A7%E4%B8%80%E7%8F%AD%26A"},
        {"after a binding", bound, deviceOf("http://h/ignored", "X", "1"), 5, "http://h/bound?watchId=B%261&token=t%2B1&userId=u%3D1"},
        {"binding without base", emptyUrl, deviceOf("http://h/w", "W1", "1"), 1, std::nullopt},
        {"device without base", std::nullopt, deviceOf("", "W1", "1"), 1, std::nullopt},
        {"nothing at all", std::nullopt, std::nullopt, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vq::DevicePageInputs inputs;
        inputs.bindingResult = c.result;
        inputs.device = c.device;
        inputs.type = c.type;
        // These values would damage a query if joined in raw. The plus in "t+1" could be read back
        // as a space, so it becomes %2B, and the ampersand in the class name would start a new
        // parameter, so it becomes %26.
        inputs.accessToken = "t+1";
        inputs.currentUserId = "u=1";
        inputs.childId = "c 1";
        inputs.childName = "小明";
        inputs.className = "大一班&A";
        // Both sides are optionals, so a row expecting nullopt fails if any address is built, even
        // an empty one.
        EXPECT_EQ(vq::devicePageAddress(inputs), c.expected);
    }
}

class DevicePageTest : public vqtest::DeviceScreenTest {
protected:
    // Mine page, devices home, the page of a device.
    std::shared_ptr<vq::EquipmentBindingSuccessViewController> openPage(const vq::Device& device, const std::string& title)
    {
        // The devices home goes underneath so that leaving the page has a real stack to unwind: a
        // watch's page returns to it, a video monitor's page skips it.
        pushNamed(vq::kScreenEquipmentHome);
        auto page = vq::EquipmentBindingSuccessViewController::make();
        page->setTitle(title);
        page->setDevice(device);
        navigation->pushViewController(page, false);
        // The result is not checked, because this only waits for loading to be over. A page
        // without an address or with a failed load ends the wait as well, and the caller decides
        // what should be showing.
        settleUntil([&] { return !page->webView()->isLoading(); });
        return page;
    }

    // Taps the page's element through the window, as a parent's finger.
    bool tapOnPage(platform::ui::WebView& webView, const std::string& selector)
    {
        // Adds the fixture's tester, so the tests name just the web view and the selector.
        return vqtest::tapOnPage(*tester, webView, selector);
    }

    std::string devicePage() { return stub().url("/pages/device_page"); }
};

// The expected token, user and child are the ones the fixture signs in with, so the query proves
// that the page takes them from the session rather than from the device.
TEST_F(DevicePageTest, AWatchsPageLoadsWithItsQueryAndOffersUnbinding)
{
    auto page = openPage(deviceOf(devicePage().c_str(), "W100200", "1"), "小米手表");
    const auto request = stub().requestLog().last("/pages/device_page");
    // Stops here if the page was not requested, since the lines below read through the optional.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->queryValue("watchId"), "W100200");
    EXPECT_EQ(request->queryValue("token"), "token-dev");
    EXPECT_EQ(request->queryValue("userId"), "u-dev");
    EXPECT_EQ(request->queryValue("studentId"), "c-1");
    EXPECT_EQ(page->title(), "小米手表") << "a watch keeps its title";
    ASSERT_TRUE(page->navigationItem().rightBarButtonItem());
    EXPECT_TRUE(tester->shows("解除绑定"));
    EXPECT_TRUE(tester->shows("返回"));
    EXPECT_TRUE(tester->shows("关闭"));
}

// The device is given the title 摄像头, which the page must replace with its own for type 2. The
// missing studentId shows that the additions for a watch and for a monitor do not mix.
TEST_F(DevicePageTest, AVideoMonitorsPageIsTitledAndCannotBeUnbound)
{
    auto page = openPage(deviceOf(devicePage().c_str(), "C1", "2"), "摄像头");
    const auto request = stub().requestLog().last("/pages/device_page");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->queryValue("userName"), "小明");
    EXPECT_EQ(request->queryValue("className"), "大一班");
    EXPECT_FALSE(request->queryValue("studentId"));
    EXPECT_EQ(page->title(), "视频监控");
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem());

    // Counts the tab bar notification while the page is left. The 0 expected below says that this
    // way back does not post it, unlike popClick on the binding error screen.
    int removals = 0;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationTabBarRemoveSys,
        [&](const platform::Notification&) { ++removals; }, this);
    page->goback();
    settle();
    EXPECT_EQ(top(), mine) << "a video monitor's page goes back to the mine page";
    EXPECT_EQ(removals, 0);
}

TEST_F(DevicePageTest, BackWalksThePagesHistoryFirstAndTheUnbindItemFollowsIt)
{
    auto page = openPage(deviceOf(devicePage().c_str(), "W100200", "1"), "小米手表");
    ASSERT_TRUE(tapOnPage(*page->webView(), "#link-history"));
    // Both halves are needed: history can exist while the followed page is still loading, and the
    // title is read straight afterwards.
    ASSERT_TRUE(settleUntil([&] { return page->webView()->canGoBack() && !page->webView()->isLoading(); }));
    EXPECT_EQ(page->title(), "今日动态") << "a followed link titles the page";

    // Covered and shown again while the web view can go back: no unbinding offered.
    navigation->pushViewController(platform::ui::ViewController::make(), false);
    settle();
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(page->navigationItem().rightBarButtonItem());

    // First of two calls to the same method. With history present it moves the web view back and
    // leaves the stack alone; the wait below then needs the history to be used up, so that the
    // second call takes the other path and pops to the devices home.
    page->gobackWebView();
    settleUntil([&] { return !page->webView()->canGoBack() && !page->webView()->isLoading(); });
    EXPECT_EQ(top(), page) << "返回 first goes back inside the page";
    page->gobackWebView();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<vq::EquipmentBrandHomeViewController>(top()));
}

TEST_F(DevicePageTest, UnbindingAsksFirstThenReturnsToTheListWhichShowsTheDeviceUnbound)
{
    // Bind the watch on the server first, so the list shows it bound.
    vq::MySmartBingDeviceInterface bind;
    // No student id is set here or below, yet the requests carry c-1, the child the fixture signed
    // in.
    bind.init();
    bind.device_id = "W100200";
    bind.type = "1";
    run<std::optional<vq::MySmartBindingResultModel>>([&](auto success, auto failure) {
        vq::MyEquipmentBusiness::bindingDevice(bind, success, failure);
    });

    auto home = std::dynamic_pointer_cast<vq::EquipmentBrandHomeViewController>(pushNamed(vq::kScreenEquipmentHome));
    ASSERT_TRUE(tester->tap("我的设备"));
    auto list = std::dynamic_pointer_cast<vq::MyEquipmentTableViewController>(home->equipmentTableVC());
    ASSERT_TRUE(list);
    // Row 0 is selected below, so the list must have its data first.
    ASSERT_TRUE(settleUntil([&] { return !list->dataArray().empty(); }));
    EXPECT_TRUE(tester->shows("已绑定"));
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    auto page = std::dynamic_pointer_cast<vq::EquipmentBindingSuccessViewController>(top());
    ASSERT_TRUE(page);
    settleUntil([&] { return !page->webView()->isLoading(); });

    ASSERT_TRUE(tester->tap("解除绑定"));
    settle();
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(window->topPresentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "确定要解除绑定？");
    EXPECT_FALSE(alert->message());
    // Cancelling must leave the page on top; the item is then tapped again to show that the
    // question can be asked a second time and confirmed.
    ASSERT_TRUE(tester->tapAlertButton("取消"));
    settle();
    EXPECT_EQ(top(), page);

    ASSERT_TRUE(tester->tap("解除绑定"));
    settle();
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    ASSERT_TRUE(settleUntil([&] { return top() == home; }));
    // The list's new request may still be on its way to the server when the page is back.
    EXPECT_TRUE(settleUntil([&] {
        const auto entries = stub().requestLog().entriesFor(vq::kPathDevice);
        return !entries.empty() && entries.back().method == "GET";
    })) << "the list asked again after the removal";
    // The list's GET and the unbinding's DELETE share one path, so the log is searched by method.
    // The flag keeps the loop from passing when it finds no DELETE at all.
    bool sawDelete = false;
    for (const auto& entry : stub().requestLog().entriesFor(vq::kPathDevice))
        if (entry.method == "DELETE") {
            sawDelete = true;
            EXPECT_EQ(entry.queryValue("type"), "1");
            EXPECT_EQ(entry.queryValue("student_id"), "c-1");
        }
    EXPECT_TRUE(sawDelete);
    // The row's text changes when the new list is in, so the refresh has to end before the two
    // labels are compared.
    ASSERT_TRUE(settleUntil([&] { return !list->refreshHeader()->isRefreshing(); }));
    EXPECT_FALSE(tester->shows("已绑定"));
    EXPECT_TRUE(tester->shows("未绑定"));
}

// Covers two ways an unbinding can fail: the server refuses it, or there is no network and nothing
// is sent. Both have to leave the page on top.
TEST_F(DevicePageTest, AFailedUnbindingOrNoNetworkKeepsThePage)
{
    auto page = openPage(deviceOf(devicePage().c_str(), "W100200", "1"), "小米手表");
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"1","error_msg":"设备离线"})"));
    page->removeBinding();
    // Uses the loop's own runUntil because settleUntil would also move the clock three seconds on
    // (six rounds of 0.5), and the message could be gone before its text is read.
    ASSERT_TRUE(loop().runUntil([&] { return platform::ui::ProgressHUD::HUDForView(page->view()) != nullptr; }));
    EXPECT_EQ(platform::ui::ProgressHUD::HUDForView(page->view())->labelText(), "解除失败") << "not the server's text";
    settle();
    EXPECT_EQ(top(), page);

    setReachable(false);
    // The log already holds the refused request, so its size is taken first. The same size
    // afterwards proves that the offline attempt was stopped before it reached the server.
    const auto before = stub().requestLog().entriesFor(vq::kPathDevice).size();
    page->removeBinding();
    settle();
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(window->topPresentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "没有互联网连接");
    EXPECT_EQ(stub().requestLog().entriesFor(vq::kPathDevice).size(), before);
}

// The unbinding is the parent's own act: a failure that comes after they left the page is still
// said, over the window, and the page is not kept alive waiting for the reply.
TEST_F(DevicePageTest, AnUnbindingThatFailsAfterThePageWasLeftIsStillSaid)
{
    auto page = openPage(deviceOf(devicePage().c_str(), "W100200", "1"), "小米手表");
    stub().forceReply(vq::kPathDevice, forced(R"({"return_code":"1","error_msg":"设备离线"})"));
    page->removeBinding();
    // Popped without animation and without running the loop in between, so the page is gone from
    // the stack before the reply is handled.
    navigation->popViewController(false);
    const std::weak_ptr<vq::EquipmentBindingSuccessViewController> left = page;
    // Drops the test's own reference. While it is held the weak pointer cannot expire, and the
    // last check would fail whatever the page does.
    page.reset();
    // Looks on the window, because the page's view is no longer there to carry the message.
    ASSERT_TRUE(loop().runUntil([&] { return platform::ui::ProgressHUD::HUDForView(window) != nullptr; }));
    EXPECT_EQ(platform::ui::ProgressHUD::HUDForView(window)->labelText(), "解除失败");
    settle();
    EXPECT_TRUE(left.expired());
}

TEST_F(DevicePageTest, WithoutABaseAddressNothingLoadsAndAReloadAfterAFailureShowsThePage)
{
    // An empty url gives no address, so the error view must show without any request having been
    // logged.
    auto page = openPage(deviceOf("", "W100200", "1"), "小米手表");
    EXPECT_TRUE(page->errorView()->isHidden() == false);
    EXPECT_FALSE(stub().requestLog().last("/pages/device_page"));
    navigation->popViewController(false);
    settle();

    // The 503 comes with a body of its own, so this also checks that the error view wins over a
    // page that the server did send.
    stub().forceReply("/pages/device_page", forced("<title>down</title>", 503, "text/html"));
    page = openPage(deviceOf(devicePage().c_str(), "W100200", "1"), "小米手表");
    EXPECT_FALSE(page->errorView()->isHidden());
    EXPECT_TRUE(page->webView()->isHidden());
    // The forced reply has to go before the tap, or the reload would get the same 503 again.
    stub().clearForcedReply("/pages/device_page");
    ASSERT_TRUE(tester->tap("重新加载"));
    ASSERT_TRUE(settleUntil([&] { return !page->webView()->isHidden(); }));
    EXPECT_TRUE(page->errorView()->isHidden()) << "the page's own finish handling also does the container's";
}

// With a session the server has ended, a device's page tells the parent to sign in again: the
// server's page shows, not the error view that blames the network.
TEST_F(DevicePageTest, ADevicePageOpenedAfterTheSessionEndedSaysToSignInAgain)
{
    // Ends the session before the page opens, so the address is built with a token the server no
    // longer accepts. The fixture's own sign-in is left as it is.
    stub().accessTokens().endSession("token-dev", "10100002");
    auto page = openPage(deviceOf(devicePage().c_str(), "W100200", "1"), "小米手表");
    EXPECT_TRUE(page->errorView()->isHidden());
    EXPECT_FALSE(page->webView()->isHidden());
    EXPECT_FALSE(tester->shows("网络不给力哦!"));
    EXPECT_FALSE(tester->shows("加载失败了!"));
    EXPECT_EQ(vqtest::textOnPage(*page->webView(), "p"), "登录已失效，请重新登录");
    EXPECT_EQ(vqtest::textOnPage(*page->webView(), "title"), "登录已失效");
}

TEST_F(DevicePageTest, ABrandLinkOpensTheArticlePageTitledWithTheBrandPage)
{
    auto home = std::dynamic_pointer_cast<vq::EquipmentBrandHomeViewController>(pushNamed(vq::kScreenEquipmentHome));
    auto brand = std::dynamic_pointer_cast<vq::EquipmentBrandViewController>(home->equipmentBrandVC());
    ASSERT_TRUE(brand);
    // Waits for a title as well as for the end of loading: a web view that has not started yet is
    // not loading either.
    ASSERT_TRUE(settleUntil([&] { return !brand->webView()->isLoading() && !brand->webView()->pageTitle().empty(); }));
    EXPECT_EQ(brand->webView()->pageTitle(), "智能设备品牌馆");
    ASSERT_TRUE(tapOnPage(*brand->webView(), "#link-brand-watch"));
    ASSERT_TRUE(settleUntil([&] { return std::dynamic_pointer_cast<vq::ArticlePlaceholderViewController>(top()) != nullptr; }));
    auto article = std::dynamic_pointer_cast<vq::ArticlePlaceholderViewController>(top());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->className(), "DiscoverDetailViewController");
    // The title is the brand page's, not one taken from the linked article, while the address is
    // the link's own target.
    EXPECT_EQ(article->title(), "智能设备品牌馆");
    EXPECT_EQ(article->urlString(), stub().url("/pages/brand-watch.html"));
}

}

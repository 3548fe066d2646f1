#include "core/net/FIRBusiness.h"
#include "core/net/VersionCheck.h"
#include "core/net/VersionHosts.h"
#include "server/StandInServer.h"
#include "tests/support/ScreenRoadFixture.h"

#include <httplib.h>

using platform::Json;
using vq::VersionCheck;

class VersionCheckTest : public vqtest::ScreenRoadTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the calls below already use stub() and its address.
        ScreenRoadTest::SetUp();
        vq::VersionHosts::set({stub().baseUrl(), stub().baseUrl(), "https://manifest.example", stub().baseUrl(), "1000000001"});
        // The opener captures this fixture, which is why TearDown must remove it before the
        // fixture is gone.
        VersionCheck::setURLOpener([this](const std::string& address) { opened.push_back(address); });
        check = VersionCheck::make();
        // The client counts as build 320, version 3.2.0, so 330 is newer and a plain run shows a
        // prompt.
        advertise("330", "3.3.0");
    }

    // The stand-in advertises the client's own build until asked for a newer one.
    void advertise(const std::string& build, const std::string& versionShort)
    {
        httplib::Client hooks("127.0.0.1", stub().port());
        const auto answer = hooks.Post("/stand-in/versions", {{vq::server::StandInServer::kHookKeyHeader, stub().hookKey()}},
            Json{{"build", build}, {"versionShort", versionShort}}.dump(), "application/json");
        // answer is tested before its status is read, because a failed connection yields an empty
        // result.
        ASSERT_TRUE(answer && answer->status == 200);
    }

    // The alert telling that the download address cannot be opened on this desktop.
    bool toldCannotOpenHere() const
    {
        const auto alert = shownAlert();
        return alert && alert->alertTitle() == "无法打开下载地址" && alert->message() == "这个下载地址只能在手机上打开，无法在本机打开。";
    }

    void TearDown() override
    {
        // Undone before the base class tears down: first the opener that points at this object,
        // then the hosts, then the checker itself.
        VersionCheck::setURLOpener(nullptr);
        vq::VersionHosts::useSettings();
        check.reset();
        ScreenRoadTest::TearDown();
    }

    void setChannel(const std::string& channel)
    {
        vq::RequestEnvironment::updateConfig(Json{{"channel_configs", {{"channel", channel}}}});
    }

    // Runs the start-up check until both roads have had their say.
    void runCheck()
    {
        // updateVersion only starts the requests. The loop is drained so that replies and their
        // follow-up requests are handled, and only then can the alert be inspected.
        check->updateVersion();
        loop().runUntilIdle();
        settle();
    }

    std::size_t betaRequests()
    {
        std::size_t count = 0;
        for (const auto& entry : stub().requestLog().entries())
            count += entry.path.rfind("/apps/", 0) == 0;
        return count;
    }

    std::shared_ptr<VersionCheck> check;
    std::vector<std::string> opened;
};

TEST_F(VersionCheckTest, TheBetaChannelAsksTheBetaServiceAndOffersItsBuild)
{
    // No channel is set here, so this also pins down that the beta road is the default.
    runCheck();
    const auto latest = stub().requestLog().last("/apps/latest/com.vaxiqo.parents");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->queryValue("apiToken"), "standin-fir-token");
    EXPECT_EQ(latest->queryValue("type"), "ios");
    const auto install = stub().requestLog().last("/apps/standin-fir-app/install");
    ASSERT_TRUE(install);
    // The token comes out of the installUrl in the first reply, so the install request can be sent
    // only after that reply has been read.
    EXPECT_EQ(Json::parse(install->body), (Json{{"download_token", "standin-download-token"}}));
    EXPECT_FALSE(stub().requestLog().last("/lookup"));

    const auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "有新版本3.3.0(Build 330)");
    EXPECT_EQ(alert->message(), "新的版本中有重大更新,请及时升级至最新版本!");
    EXPECT_EQ(buttonTitles(*alert), (std::vector<std::string>{"忽略", "立即更新"}));
    // The manifest address is escaped as a query value: its colon becomes %3A, while the slashes
    // stay as they are.
    EXPECT_EQ(check->download_URL(),
              "itms-services://?action=download-manifest&url=https%3A//manifest.example/plists/standin-manifest-330");

    alert->tapAction("立即更新");
    settle();
    EXPECT_TRUE(opened.empty()) << "the phone's install link is no address this desktop opens";
    EXPECT_TRUE(toldCannotOpenHere());
}

TEST_F(VersionCheckTest, WithNothingAskedTheStandInOffersNoNewerBuild)
{
    // The same build and version as the client's own: equal is not newer, on either road.
    advertise("320", "3.2.0");
    runCheck();
    EXPECT_TRUE(stub().requestLog().last("/apps/latest/com.vaxiqo.parents"));
    EXPECT_FALSE(shownAlert());
    setChannel("appstore");
    runCheck();
    EXPECT_TRUE(stub().requestLog().last("/lookup"));
    EXPECT_FALSE(shownAlert());
}

TEST_F(VersionCheckTest, TheStoreChannelNeverContactsTheBetaService)
{
    setChannel("appstore");
    runCheck();
    EXPECT_EQ(betaRequests(), 0u);
    EXPECT_EQ(stub().requestLog().last("/lookup")->queryValue("id"), "1000000001");
    EXPECT_EQ(check->download_URL(), stub().baseUrl()
        + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=1000000001&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8");
    const auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "有新版本3.3.0");
    EXPECT_EQ(buttonTitles(*alert), (std::vector<std::string>{"忽略", "确定"}));
    alert->tapAction("确定");
    settle();
    // Exactly one entry: tapping the button opens the address once, and nothing was opened before
    // the tap.
    EXPECT_EQ(opened, std::vector<std::string>{*check->download_URL()}) << "a web address goes to the desktop's browser";
    EXPECT_FALSE(toldCannotOpenHere());
}

TEST_F(VersionCheckTest, StoreRepliesThatOfferNothingShowNoPrompt)
{
    setChannel("appstore");
    // In turn: no result, the client's own version, an older one, JSON that is no object, and no
    // JSON at all.
    for (const std::string body : {R"({"resultCount":0,"results":[]})", R"({"resultCount":1,"results":[{"version":"3.2.0"}]})",
                                   R"({"resultCount":1,"results":[{"version":"3.1.9"}]})", R"([1,2])", "<html></html>"}) {
        SCOPED_TRACE(body);
        stub().forceReply("/lookup", forced(body));
        runCheck();
        EXPECT_FALSE(shownAlert());
    }
    // The count comes as text and the first result is old, yet the prompt must offer 3.10.0. Its
    // parts compare as numbers, 10 over 2; compared as text, 3.10.0 would sort below 3.2.0.
    stub().forceReply("/lookup", forced(R"({"resultCount":"2","results":[{"version":"1.0"},{"version":"3.10.0"}]})"));
    runCheck();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->alertTitle(), "有新版本3.10.0");
}

TEST_F(VersionCheckTest, BadBetaRepliesEndThroughTheFailurePathWithoutAPrompt)
{
    struct Case {
        const char* name;
        const char* path;
        vq::server::ForcedReply reply;
    };
    // Several broken replies name build 999, far above 320, so a missing prompt there comes from
    // the absent link or token and not from an old build.
    const std::vector<Case> cases{
        {"latest not JSON", "/apps/latest/com.vaxiqo.parents", forced("<html>oops</html>", 200, "text/html")},
        {"latest a list", "/apps/latest/com.vaxiqo.parents", forced("[]")},
        {"no installUrl", "/apps/latest/com.vaxiqo.parents", forced(R"({"build":"999","versionShort":"9.9"})")},
        {"no token marker", "/apps/latest/com.vaxiqo.parents", forced(R"({"build":"999","installUrl":"https://x/?t=1"})")},
        {"numbers for texts", "/apps/latest/com.vaxiqo.parents", forced(R"({"build":999,"installUrl":12})")},
        {"latest refused", "/apps/latest/com.vaxiqo.parents", forced("{}", 500)},
        {"install without url", "/apps/standin-fir-app/install", forced(R"({"download_url":"x"})")},
        {"install not JSON", "/apps/standin-fir-app/install", forced("truncated {", 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forced replies outlive a round. A broken latest reply left in place would keep the
        // install cases from ever reaching their own request.
        stub().clearForcedReplies();
        stub().forceReply(c.path, c.reply);
        std::optional<vq::FIRVervionModel> model;
        bool called = false;
        vq::FIRBusiness::updateVersionSuccess([&](const std::optional<std::string>& link, const vq::FIRVervionModel& m) {
            EXPECT_FALSE(link);
            model = m;
            // Set last, so that once the wait below ends, model is filled and can be dereferenced.
            called = true;
        });
        ASSERT_TRUE(loop().runUntil([&] { return called; }));
        EXPECT_EQ(model->errInfo, "网络繁忙，请稍候重试!");
        // Sends the same broken reply through the whole check, after the request layer was tried
        // on its own.
        runCheck();
        EXPECT_FALSE(shownAlert());
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(VersionCheckTest, TheBuildAndTheForceFlagShapeThePrompt)
{
    struct Case {
        const char* build;
        const char* force;
        std::vector<std::string> buttons;
    };
    // Builds compare as numbers: 1000 beats 320, though as text it would sort below. Only the
    // exact text true removes the button for ignoring; TRUE and 1 leave it in place.
    const std::vector<Case> cases{
        {"300", "false", {}},
        {"320", "false", {}},
        {"330", "true", {"立即更新"}},
        {"330", "TRUE", {"忽略", "立即更新"}},
        {"1000", "1", {"忽略", "立即更新"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.build) + " " + c.force);
        // The changelog is a string that itself holds JSON, hence the inner dump; the outer dump
        // then escapes it once more. The token t-1 sits in installUrl, where the check looks for
        // it.
        const Json latest{{"build", c.build}, {"versionShort", "3.3.0"},
            {"changelog", Json{{"force_update", c.force}}.dump()},
            {"installUrl", stub().baseUrl() + "/apps/install?download_token=t-1"}};
        stub().forceReply("/apps/latest/com.vaxiqo.parents", forced(latest.dump()));
        opened.clear();
        runCheck();
        const auto alert = shownAlert();
        if (c.buttons.empty()) {
            EXPECT_FALSE(alert);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(buttonTitles(*alert), c.buttons);
        alert->tapAction("立即更新");
        settle();
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(toldCannotOpenHere());
        // Closes the notice, so the next round's shownAlert() cannot pick up this one.
        if (auto told = shownAlert())
            told->tapAction("好的");
        settle();
    }
}

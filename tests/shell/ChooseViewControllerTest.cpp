/*
 * Checks which root screen the shell opens and what a re-login leaves behind. The tests write a
 * build number, a login-time archive or an identity to the sandbox and the defaults, then call
 * ChooseViewController and compare the result or the name of the window's root screen. The build
 * comparison and the day arithmetic are tested alone first, then the choice that joins them with
 * the session. Because the calls read stored state, a write has to come before the call that
 * depends on it.
 */
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ReloginNotice.h"
#include "core/util/Helpers.h"
#include "platform/devices/FakePushTransport.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/LoginScreenFields.h"
#include "tests/support/AppShellFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

using namespace platform;
using platform::ui::ViewController;
using vq::ChooseViewController;

namespace {

using RootChoice = vqtest::AppShellTest;

// The identity a sign-in leaves in the defaults; an empty text leaves that part out.
void signedIn(const std::string& token, const std::string& userId)
{
    // An empty text is saved as a JSON null, not as an empty string, so the key is handed over
    // without a value.
    vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(
        Json{{"access_token", token.empty() ? Json() : Json(token)}, {"current_user_id", userId.empty() ? Json() : Json(userId)}});
}

std::filesystem::path loginArchive()
{
    return Sandbox::caches() / vq::kLoginSuccessTimeArchive;
}

std::optional<std::string> storedBuild()
{
    return UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultBundleVersion);
}

// An unset stored build stands for a first launch. storedAfter is the current build when the guide
// is due, otherwise the one already there: build 10 run over a stored 11 leaves 11.
struct GuideCase {
    const char* name;
    std::optional<std::string> stored;
    std::string current;
    bool guide;
    std::optional<std::string> storedAfter;
};

class GuideTest : public vqtest::AppShellTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideTest, ShowsOncePerNewerBuild)
{
    const auto& c = GetParam();
    if (c.stored)
        vq::saveUserDefault(Value(*c.stored), vq::kUserDefaultBundleVersion);
    setBuild(c.current);
    EXPECT_EQ(ChooseViewController::compareBundleVersion(), c.guide);
    EXPECT_EQ(storedBuild(), c.storedAfter);
    // The first call has stored the newer build, so this one compares equal builds: with 9 stored
    // and 10 running, the first returns true and writes 10, and the second finds 10 against 10.
    EXPECT_FALSE(ChooseViewController::compareBundleVersion()) << "a second test in the same run";
}

// Builds order by their numbers, so "10" after "9" shows the guide.
INSTANTIATE_TEST_SUITE_P(Builds, GuideTest,
    ::testing::Values(GuideCase{"FirstLaunch", std::nullopt, "10", true, "10"},
        GuideCase{"NextBuild", "10", "11", true, "11"},
        GuideCase{"NumericNotText", "9", "10", true, "10"},
        GuideCase{"DottedBuilds", "1.9", "1.10", true, "1.10"},
        GuideCase{"SameBuild", "10", "10", false, "10"},
        GuideCase{"OlderBuild", "11", "10", false, "11"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct DeltaCase {
    const char* name;
    int fromYear, fromMonth, fromDay;
    int toYear, toMonth, toDay;
    bool recent;
};

class RecentLoginTest : public vqtest::AppShellTest, public ::testing::WithParamInterface<DeltaCase> {};

// Only the days left after whole years and months count.
TEST_P(RecentLoginTest, LooksAtTheDayPartAlone)
{
    const auto& c = GetParam();
    const auto calendar = Calendar::current();
    // Both dates are at noon, which leaves no part of a day in the difference.
    const auto from = calendar.date(c.fromYear, c.fromMonth, c.fromDay, 12);
    const auto to = calendar.date(c.toYear, c.toMonth, c.toDay, 12);
    EXPECT_EQ(ChooseViewController::isRecentLogin(from, to), c.recent);
}

// January 1 to March 2 is two whole months and 1 day, so the day part is 1 and the login is
// recent. January 1 to January 31 holds no whole month and leaves 30, which is not. March 1, 2025
// to March 31, 2026 also leaves 30, after one year. A login two months ahead leaves 0 and passes
// as recent.
INSTANTIATE_TEST_SUITE_P(Deltas, RecentLoginTest,
    ::testing::Values(DeltaCase{"OneMonthTwentyNineDays", 2026, 1, 1, 2026, 3, 2, true},
        DeltaCase{"TwoMonthsZeroDays", 2026, 1, 15, 2026, 3, 15, true},
        DeltaCase{"ThirtyDaysAfterWholeMonths", 2026, 1, 1, 2026, 1, 31, false},
        DeltaCase{"OneYearAndThirtyDays", 2025, 3, 1, 2026, 3, 31, false},
        DeltaCase{"FutureLogin", 2026, 5, 1, 2026, 3, 1, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ChoiceCase {
    const char* name;
    std::optional<std::string> storedBuild;
    // None writes no file, Empty writes a readable archive that holds no object, and Corrupt
    // writes bytes that are no archive. Each has to end at the login screen, just as a date too
    // far back does.
    enum Archive { None, Recent, Stale, Empty, Corrupt } archive;
    const char* root;
    // What the defaults still hold of the signed-in parent.
    enum Session { Whole, NoToken, NoUserId, Nothing } session = Whole;
};

class ChoiceTest : public vqtest::AppShellTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, PicksTheRoot)
{
    const auto& c = GetParam();
    if (c.storedBuild)
        vq::saveUserDefault(Value(*c.storedBuild), vq::kUserDefaultBundleVersion);
    if (c.session != ChoiceCase::Nothing)
        signedIn(c.session == ChoiceCase::NoToken ? "" : "token-1", c.session == ChoiceCase::NoUserId ? "" : "10001");
    switch (c.archive) {
    case ChoiceCase::None:
        break;
    case ChoiceCase::Recent:
        ASSERT_TRUE(KeyedArchive::archiveRootObject(Value(Date::now().addingTimeInterval(-3 * 86400)), loginArchive()));
        break;
    case ChoiceCase::Stale:
        // A day part of 30 needs a 31-day month: January 1 to January 31.
        clock->setNow(Calendar::current().date(2026, 1, 31, 12).secondsSince1970);
        ASSERT_TRUE(KeyedArchive::archiveRootObject(Value(Calendar::current().date(2026, 1, 1, 12)), loginArchive()));
        break;
    case ChoiceCase::Empty:
        ASSERT_TRUE(KeyedArchive::archiveRootObject(Value(), loginArchive()));
        break;
    case ChoiceCase::Corrupt:
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the choice reads it.
        std::ofstream(loginArchive(), std::ios::binary) << "not an archive";
        break;
    }
    ChooseViewController::chooseViewController();
    EXPECT_EQ(rootName(), c.root);
}

// The guide comes before the login check: the first two rows have a recent login and a whole
// session and still open it. A stored 9 brings the guide and a stored 10 does not, so the
// fixture's build must be newer than 9 and no newer than 10. The tab bar needs a recent date, a
// token and a user id together.
INSTANTIATE_TEST_SUITE_P(Roots, ChoiceTest,
    ::testing::Values(ChoiceCase{"FirstLaunch", std::nullopt, ChoiceCase::Recent, "GuideViewController"},
        ChoiceCase{"NewBuild", "9", ChoiceCase::Recent, "GuideViewController"},
        ChoiceCase{"RecentLogin", "10", ChoiceCase::Recent, "TabBarViewController"},
        ChoiceCase{"StaleLogin", "10", ChoiceCase::Stale, "LoginViewController"},
        ChoiceCase{"NeverLoggedIn", "10", ChoiceCase::None, "LoginViewController"},
        ChoiceCase{"LoggedOut", "10", ChoiceCase::Empty, "LoginViewController"},
        ChoiceCase{"CorruptArchive", "10", ChoiceCase::Corrupt, "LoginViewController"},
        ChoiceCase{"RecentLoginWithLostDefaults", "10", ChoiceCase::Recent, "LoginViewController", ChoiceCase::Nothing},
        ChoiceCase{"RecentLoginWithoutToken", "10", ChoiceCase::Recent, "LoginViewController", ChoiceCase::NoToken},
        ChoiceCase{"RecentLoginWithoutUserId", "10", ChoiceCase::Recent, "LoginViewController", ChoiceCase::NoUserId}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RootChoice, GuideThenTheSameChoiceWithoutIt)
{
    signedIn("token-1", "10001");
    ASSERT_TRUE(KeyedArchive::archiveRootObject(Value(Date::now()), loginArchive()));
    ChooseViewController::chooseViewController();
    EXPECT_EQ(rootName(), "GuideViewController");
    EXPECT_TRUE(ChooseViewController::app().isStatusBarHidden());
    ChooseViewController::chooseViewController();
    EXPECT_EQ(rootName(), "TabBarViewController");
}

struct ReloginCase {
    const char* name;
    long reason;
    bool removesDatabase;
    std::optional<std::string> classNewName;
};

class ReloginTest : public vqtest::AppShellTest, public ::testing::WithParamInterface<ReloginCase> {
protected:
    // The order matters. The push client is started before an alias is bound, and the user id is
    // saved before the database is created, because with no name given the file is named after
    // that id: u1 gives u1.sqlite.
    void SetUp() override
    {
        AppShellTest::SetUp();
        vq::OutsideServices::shared().setPushTransport(std::make_shared<FakePushTransport>());
        push = vq::OutsideServices::shared().pushClient();
        ASSERT_TRUE(push->start("app", "key", "secret"));
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(Json{{"access_token", "token-1"}, {"current_user_id", "u1"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        session.updateUserInfo(Json{{"parent_id", "p1"},
            {"students", Json::array({Json{{"user_id", "c1"}, {"user_display_name", "小明"}}})}});
        ASSERT_TRUE(push->bindAlias("c1"));
        vq::GeTuiResultModel message;
        message.service_type = "6";
        message.operate_type = "1";
        message.summary_content = "大二班";
        vq::DBBusinessUtil::insertGeTuiInfoToDB(message);
        ASSERT_TRUE(KeyedArchive::archiveRootObject(Value(Date::now()), loginArchive()));
        database = Sandbox::documents() / "u1.sqlite";
        // Without this check a database that was never created would pass as removed.
        ASSERT_TRUE(std::filesystem::exists(database));
    }

    std::shared_ptr<PushClient> push;
    std::filesystem::path database;
};

TEST_P(ReloginTest, EndsTheSessionAndOpensLogin)
{
    const auto& c = GetParam();
    vq::postRelogin(c.reason);

    auto login = std::dynamic_pointer_cast<vq::LoginScreenFields>(window->rootViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(rootName(), "LoginViewController");
    EXPECT_EQ(login->loginType(), c.reason);
    EXPECT_EQ(login->userName(), "小明");
    // For reasons 5 and 6 the class name comes from a stored message and the database file is gone
    // as well, so the name has to be read before the file is removed.
    EXPECT_EQ(login->classNewName(), c.classNewName);
    EXPECT_EQ(std::filesystem::exists(database), !c.removesDatabase);

    // The archive is overwritten with one that holds no object instead of being deleted. That is
    // the Empty state of ChoiceTest, which opens login once the guide is out of the way.
    EXPECT_TRUE(std::filesystem::exists(loginArchive()));
    EXPECT_FALSE(KeyedArchive::unarchiveObjectWithFile(loginArchive())) << "an archive of no object";
    EXPECT_EQ(push->alias(), "");
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey(vq::kUserDefaultAccessToken));
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
    EXPECT_FALSE(ChooseViewController::app().isStatusBarHidden());
}

INSTANTIATE_TEST_SUITE_P(Reasons, ReloginTest,
    ::testing::Values(ReloginCase{"TokenExpired", 0, false, std::nullopt},
        ReloginCase{"Logout", 1, false, std::nullopt},
        ReloginCase{"OtherDevice", 2, false, std::nullopt},
        ReloginCase{"ClassChangePush", 5, true, "大二班"},
        ReloginCase{"ClassChangeUrl", 6, true, "大二班"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RootChoice, ReloginIsIgnoredWhileTheLoginScreenExists)
{
    vq::postRelogin(1);
    auto login = window->rootViewController();
    ASSERT_EQ(rootName(), "LoginViewController");
    // The observer is off while a login screen is alive, so a second notice cannot put another
    // login screen in place of the first.
    EXPECT_FALSE(ChooseViewController::isObservingRelogin());

    vq::postRelogin(2);
    EXPECT_EQ(window->rootViewController(), login);

    // The login screen goes away (a successful login): the observer is back.
    login.reset();
    vq::saveUserDefault(Value("10"), vq::kUserDefaultBundleVersion);
    // Replacing the root drops the window's hold on the login screen. The test's own pointer was
    // reset first, because it would keep the screen alive and the observer off.
    ChooseViewController::homeViewController();
    EXPECT_EQ(rootName(), "TabBarViewController");
    EXPECT_TRUE(ChooseViewController::isObservingRelogin());
    vq::postRelogin(2);
    EXPECT_EQ(rootName(), "LoginViewController");
}

// No message and no child are stored here, so both texts on the login screen stay unset, yet
// reason 5 must still remove the database.
TEST_F(RootChoice, ClassChangeWithoutStoredMessageStillRemovesTheDatabase)
{
    vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(Json{{"access_token", "t"}, {"current_user_id", "u2"}});
    vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
    vq::DBBusinessUtil::getGeTuiInfoByServiceType("1", std::nullopt);
    const auto database = Sandbox::documents() / "u2.sqlite";
    ASSERT_TRUE(std::filesystem::exists(database));
    ChooseViewController::relogin(5);
    auto login = std::dynamic_pointer_cast<vq::LoginScreenFields>(window->rootViewController());
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->classNewName());
    EXPECT_FALSE(login->userName()) << "no child";
    EXPECT_FALSE(std::filesystem::exists(database));
}

TEST_F(RootChoice, AnUnusableUserIdRemovesNoFile)
{
    // This id is no plain file name: joined to the documents folder, ../u3 would point outside it.
    // Login must still open and the file below must stay.
    vq::saveUserDefault(Value("../u3"), vq::kUserDefaultCurrentUserId);
    const auto shared = Sandbox::documents() / "vxq.sqlite";
    std::ofstream(shared) << "x";
    ChooseViewController::relogin(6);
    EXPECT_TRUE(std::filesystem::exists(shared));
    EXPECT_EQ(rootName(), "LoginViewController");
}

}

namespace {

class RealLogin : public ViewController, public vq::LoginScreenFields {
public:
    std::string className() const override { return "RealLogin"; }
};

TEST_F(RootChoice, PlaceholdersNeverReplaceALayersOwnScreen)
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    EXPECT_EQ(registry.instantiateInitialViewController(vq::kStoryboardLogin)->className(), "LoginViewController");
    registry.registerStoryboard(vq::kStoryboardLogin, [] { return std::make_shared<RealLogin>(); });
    // Registering the core screens again must leave the storyboard entry made just above in place;
    // if it put the placeholder back, the root name would be LoginViewController.
    vq::registerCoreScreens();
    ChooseViewController::relogin(2);
    EXPECT_EQ(rootName(), "RealLogin");
    EXPECT_EQ(std::dynamic_pointer_cast<vq::LoginScreenFields>(window->rootViewController())->loginType(), 2);
}

}

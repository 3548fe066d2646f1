/*
 * Exercises the password change from the local refusals to the server's answer and the end of the
 * session. Tests that reach the server first call signInThroughServer(), then openScreen(), then
 * enter() for the three fields, and save last. The outcome is read from the overlay or alert, from
 * the server's request log and from the session. Refused input must leave no entry for the
 * password path in that log.
 */
#include "account/LoginBusiness.h"
#include "account/RevisePasswordTableViewController.h"
#include "core/net/RequestPaths.h"
#include "core/session/ReloginNotice.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/account/MineTabFixture.h"

using platform::Json;

namespace {

constexpr const char* kAccountPhone = "13800000000";

class PasswordChange : public vqtest::MineTabTest {
protected:
    void TearDown() override
    {
        // The member would otherwise live until the fixture object is destroyed, which is after
        // the base TearDown() has run.
        screen.reset();
        MineTabTest::TearDown();
    }

    // A real sign-in, so the stand-in server knows whose password changes.
    bool signInThroughServer(const std::string& password)
    {
        vq::LoginInterface interface;
        interface.init();
        interface.username = kAccountPhone;
        interface.password = password;
        const auto outcome = run<vq::LoginIdentityModel>([&](auto success, auto failure) { vq::LoginBusiness::login(interface, success, failure); });
        // A refused sign-in returns before the session is touched, so the caller can try an old
        // password without storing an identity.
        if (!outcome.reply)
            return false;
        vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(*outcome.reply);
        return true;
    }

    void openScreen()
    {
        // Replaces the fixture's tester with one whose navigation starts at the password screen,
        // so there is no login screen or tab beneath it.
        screen = vq::RevisePasswordTableViewController::make();
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(screen));
        tester->pumpUntilIdle();
    }

    // Each field is emptied first because typing adds to what is there, and an empty argument
    // simply leaves it empty. A failed ASSERT_TRUE ends this helper but not the calling test.
    void enter(const std::string& old, const std::string& passwordNew, const std::string& confirmation)
    {
        for (const auto& [field, text] : {std::pair{screen->oldTextField(), old}, std::pair{screen->textfieldNew(), passwordNew},
                 std::pair{screen->textfieldNew2(), confirmation}}) {
            field->setText("");
            if (!text.empty()) {
                ASSERT_TRUE(tester->typeInto(field, text));
            }
        }
    }

    std::shared_ptr<vq::RevisePasswordTableViewController> screen;
};

}

TEST_F(PasswordChange, RefusalsComeInTheirOrder)
{
    struct Case {
        const char* passwordNew;
        const char* confirmation;
        std::optional<std::string> message;
    };
    // The checks run in the order characters, length, equality. "abc_1" is both too short and has
    // an underscore, and gets the character message; "abc123" with "abc12" differs too, but the
    // length of the confirmation is reported first.
    const std::vector<Case> cases{
        {"abc_123", "abc_123", "只能输入数字和字母"},
        {"abc_1", "abc_1", "只能输入数字和字母"},
        {"密码123456", "密码123456", "只能输入数字和字母"},
        {"abc12", "abc12", "请输入6-12位密码"},
        {"abc123", "abc12", "请输入6-12位密码"},
        {"abcdefghij123", "abcdefghij123", "请输入6-12位密码"},
        {"abcd1234", "abcd1235", "两次输入的密码不一致，请重新输入"},
        {"abcd1234", "abcd1234", std::nullopt},
        {"abcdef123456", "abcdef123456", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::RevisePasswordTableViewController::refusal(c.passwordNew, c.confirmation), c.message) << c.passwordNew;

    openScreen();
    enter("123456", "abc_123", "abc_123");
    screen->savePassword();
    EXPECT_TRUE(showsOverlay("只能输入数字和字母"));
    for (const auto& entry : server->requestLog().entries())
        EXPECT_NE(entry.path, vq::kPathCommonPassword);
}

TEST_F(PasswordChange, SaveIsEnabledOnlyWithAllThreeFields)
{
    openScreen();
    EXPECT_EQ(tester->navigationTitle(), "修改密码");
    EXPECT_FALSE(screen->saveItem()->isEnabled());
    enter("123456", "abcd1234", "");
    EXPECT_FALSE(screen->saveItem()->isEnabled());
    // One letter is enough to enable the item: it looks at whether the fields are filled, and the
    // rules on content wait until saving.
    ASSERT_TRUE(tester->typeInto(screen->textfieldNew2(), "a"));
    EXPECT_TRUE(screen->saveItem()->isEnabled());
    EXPECT_EQ(screen->textfieldNew()->placeholder(), "请输入6 - 12位数字或字母");
}

TEST_F(PasswordChange, SaveTappedWithoutTheOldPasswordSendsNothing)
{
    ASSERT_TRUE(signInThroughServer("123456"));
    openScreen();
    enter("", "abcd1234", "abcd1234");
    const auto& save = screen->saveItem()->customView();
    ASSERT_TRUE(save);
    // Where a parent's finger lands on "保存", whatever the button thinks of itself.
    tester->tapAt(save->convertRect(save->bounds(), nullptr).center());
    loop().pump();
    // Looked for before settle(), since an overlay that came and went would be missed afterwards.
    EXPECT_FALSE(showsOverlay("正在提交"));
    settle();
    for (const auto& entry : server->requestLog().entries())
        EXPECT_NE(entry.path, vq::kPathCommonPassword);
}

TEST_F(PasswordChange, TheServerDeciphersTheChangeAndTheSessionEnds)
{
    ASSERT_TRUE(signInThroughServer("123456"));
    std::vector<int> reasons;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRelogin, [&](const platform::Notification& note) {
        if (const auto reason = vq::reloginReasonOf(note))
            reasons.push_back(static_cast<int>(*reason));
    }, this);
    openScreen();
    enter("123456", "abcd1234", "abcd1234");
    screen->savePassword();
    EXPECT_TRUE(showsOverlay("正在提交"));
    // The reply arrives through the loop, so the alert has to be waited for; the request log is
    // complete by then.
    ASSERT_TRUE(loop().runUntil([&] { return tester->alert().has_value(); }));
    auto alert = tester->alert();
    EXPECT_EQ(alert->message, "密码修改成功，请重新登录!");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定"}));

    const auto sent = server->requestLog().last(vq::kPathCommonPassword);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    const auto body = Json::parse(sent->body);
    EXPECT_TRUE(body.contains("encrypt")) << "the passwords travel in the cipher envelope";
    EXPECT_FALSE(body.contains("password"));
    EXPECT_FALSE(body.contains("passwordNew"));
    // Searches the raw body, so the new password would be noticed under any key, not just the two
    // named above.
    EXPECT_EQ(sent->body.find("abcd1234"), std::string::npos);

    ASSERT_TRUE(tester->tapAlertButton("确定"));
    settle();
    // Exactly one relogin notice with reason 1 is expected; a second notice would make the list
    // longer and fail here.
    EXPECT_EQ(reasons, (std::vector<int>{1}));
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
    // Refusing the old password and accepting the new one shows that the server recovered the very
    // text typed into the fields.
    EXPECT_FALSE(signInThroughServer("123456"));
    EXPECT_TRUE(signInThroughServer("abcd1234"));
}

TEST_F(PasswordChange, AWrongOldPasswordShowsTheServersTextAndKeepsTheFields)
{
    ASSERT_TRUE(signInThroughServer("123456"));
    openScreen();
    // The account's password is "123456", so the new pair passes the local rules and the refusal
    // comes from the server. The session must survive it.
    enter("654321", "abcd1234", "abcd1234");
    screen->savePassword();
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("密码错误，请重新输入"); }));
    EXPECT_FALSE(tester->alert());
    EXPECT_EQ(screen->textfieldNew()->text(), "abcd1234");
    EXPECT_TRUE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
}

/*
 * Drives the login screen the way a parent would and checks what reaches the window, the request
 * log, the session in ParentInfoCenter and the files under Sandbox. Replies are forced before the
 * sign-in that meets them; then the loop runs until a reply shows its effect, and seconds() moves
 * time past overlays and slides. A successful sign-in goes from login to rights, configuration and
 * parent record, then to the home screen, with a sync after it. The tests pin which of these steps
 * may fail without ending the chain and what a failure leaves behind.
 */
#include "core/session/ReloginNotice.h"
#include "platform/devices/FakePushTransport.h"

#include <fstream>
#include "core/net/RequestPaths.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "kit/ColorHex.h"
#include "tests/account/LoginScreenFixture.h"

using platform::Json;

namespace {

constexpr const char* kDemoPhone = "13800000000";

class LoginScreen : public vqtest::LoginScreenTest {
protected:

    // The paths the server saw, in order, from the sign-in on.
    std::vector<std::string> pathsSeen() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : server->requestLog().entries())
            paths.push_back(entry.path);
        return paths;
    }

    // Runs the loop until the tab shell is the window's root, so a test can wait out the whole
    // chain. Callers assert the result, since the checks after it mean nothing if home never came.
    bool signedInToHome()
    {
        return loop().runUntil([&] { return rootName() == "TabBarViewController"; });
    }

    // Reads the root as it is now and does not run the loop. A check that home is not shown
    // therefore has to come after waiting for the failure, or it would pass merely because the
    // chain had not got that far.
    bool homeShown() const { return rootName() == "TabBarViewController"; }

    // The two archives are written at different moments: the phone number is kept even when the
    // server refuses the password, while the login date appears after the whole chain has
    // succeeded.
    std::filesystem::path phoneArchive() const { return platform::Sandbox::documents() / vq::kArchiveLoginPhone; }
    std::filesystem::path loginDateArchive() const { return platform::Sandbox::caches() / vq::kLoginSuccessTimeArchive; }
};

}

TEST_F(LoginScreen, RefusedInputShowsItsMessageAndSendsNothing)
{
    // The focused column names the field that must hold the focus after the refusal; an empty
    // string means that neither does.
    struct Case {
        const char* phone;
        const char* password;
        const char* message;
        const char* focused;  // "phone", "password" or ""
    };
    // The rows fix the order of the checks: with both fields empty, or with a ten-digit number and
    // a five-character password, the phone message wins. Focus depends on the kind of mistake: an
    // empty or ten-digit number moves it nowhere, but eleven digits starting with 2 put it in the
    // phone field. Passwords of 5 and 17 characters are both refused with the focus in the
    // password field.
    const std::vector<Case> cases{
        {"", "123456", vq::kTextWrongPhone, ""},
        {"", "", vq::kTextWrongPhone, ""},
        {kDemoPhone, "", vq::kTextEmptyPassword, ""},
        {"1380000000", "12345", vq::kTextWrongPhone, ""},
        {"23800000000", "123456", vq::kTextWrongPhone, "phone"},
        {kDemoPhone, "12345", vq::kTextWrongPassword, "password"},
        {kDemoPhone, "12345678901234567", vq::kTextWrongPassword, "password"},
    };
    for (const Case& c : cases) {
        open();
        signIn(c.phone, c.password);
        // The message is the first of the overlay's two texts and the second stays empty, so
        // comparing the whole list also catches a stray detail text.
        EXPECT_EQ(overlayTexts(), (std::vector<std::string>{c.message, ""})) << c.phone << " / " << c.password;
        EXPECT_EQ(screen->phoneTextField()->isFirstResponder(), std::string(c.focused) == "phone") << c.phone;
        EXPECT_EQ(screen->passwordTextField()->isFirstResponder(), std::string(c.focused) == "password") << c.phone;
        // The overlay stands for 1 s and then animates away; adding the animation's length puts
        // the next check after the end of both.
        seconds(1.0 + platform::ui::ProgressHUD::kAnimationDuration);
        EXPECT_TRUE(overlayTexts().empty()) << "the error overlay goes after 1 s";
        // Rows with a focused field leave it being edited; ending that here keeps the focus from
        // reaching into the next row.
        screen->view()->endEditing(true);
    }
    // The log spans all seven rows, openings included, so it also shows that opening the screen
    // sends nothing. That is why pathsSeen() starts with the login request in the tests below.
    EXPECT_TRUE(server->requestLog().entries().empty());
    // The number is not archived while the input fails the local checks; a refusal by the server
    // comes later and does leave it archived.
    EXPECT_FALSE(std::filesystem::exists(phoneArchive()));
}

TEST_F(LoginScreen, BlanksAroundThePhoneNumberAreTrimmedBeforeTheCheck)
{
    open();
    signIn(std::string(" \t") + kDemoPhone + "  ", "654321");
    // The trimmed number is written back into the field, not just used for the check.
    EXPECT_EQ(screen->phoneTextField()->text(), kDemoPhone);
    // Reaching the signing-in overlay proves that the check saw the trimmed text: with two blanks
    // on either side the number would have 15 characters instead of 11.
    EXPECT_TRUE(showsOverlay(vq::kTextSigningIn));
}

TEST_F(LoginScreen, ThePhoneFieldTakesDigitsOnlyAndElevenOfThem)
{
    open();
    // The letter is dropped and the digits around it stay, so "13a8" leaves "138" together with
    // the phone warning.
    ASSERT_TRUE(tester->typeInto(vq::kTextPhonePlaceholder, "13a8"));
    EXPECT_EQ(screen->phoneTextField()->text(), "138");
    EXPECT_TRUE(showsOverlay(vq::kTextWrongPhone));
    // The field holds 3 digits and 14 more arrive. They are cut to fit rather than refused as a
    // whole: 8 are taken, which gives "138" + "13800000", eleven digits.
    screen->phoneTextField()->insertText("13800000000999");
    EXPECT_EQ(screen->phoneTextField()->text(), "13813800000");
    // Deleting must still work in a full field, so the limit may not block a change that shortens
    // the text.
    screen->phoneTextField()->deleteBackward();
    EXPECT_EQ(screen->phoneTextField()->text(), "1381380000");

    seconds(1.0 + platform::ui::ProgressHUD::kAnimationDuration);
    ASSERT_TRUE(tester->typeInto(vq::kTextPasswordPlaceholder, "ab 1"));
    EXPECT_EQ(screen->passwordTextField()->text(), "ab 1") << "the password field takes anything";
}

// A parent who clicks the phone field before the panel has slid to its resting place keeps the
// field where the keyboard put it: the next click at the number still lands in it.
TEST_F(LoginScreen, TheEntrySlideLeavesAFieldBeingTypedInWhereItIs)
{
    screen = platform::ui::ScreenRegistry::shared().instantiateInitial<vq::LoginViewController>(vq::kStoryboardLogin);
    ASSERT_TRUE(screen);
    tester = std::make_unique<platform::testing::ScreenTester>(std::static_pointer_cast<platform::ui::ViewController>(screen));
    // One pump and no wait: the field is clicked while the panel's entry slide still lies ahead.
    tester->pump();
    ASSERT_TRUE(tester->typeInto(vq::kTextPhonePlaceholder, "138"));
    seconds(0.1);
    auto& field = *screen->phoneTextField();
    // Measured in window coordinates, because the slide moves the panel around the field and the
    // field's position inside its own parent would not show that.
    const auto typingAt = field.convertRect(field.bounds(), &tester->window());
    // Thirty steps of 0.1 s make 3 s, more than the 2.2 s after which other tests find the panel
    // at rest.
    for (int step = 0; step < 30; ++step)  // the slide's three stages, each starting when the last ends
        seconds(0.1);
    EXPECT_EQ(field.convertRect(field.bounds(), &tester->window()), typingAt);
    // Taps the remembered point rather than the field itself. Had the field slid away, the tap
    // would land elsewhere and the focus check below would fail.
    ASSERT_TRUE(tester->tapAt({typingAt.midX(), typingAt.midY()}));
    EXPECT_TRUE(field.isFirstResponder()) << "the click at the number ended the typing";

    // Once the typing ends the panel goes to its resting place.
    tester->window().endEditing(true);
    for (int step = 0; step < 5; ++step)
        seconds(0.1);
    // Guards the other half of the rule: the slide is put off during typing, not dropped.
    EXPECT_NE(field.convertRect(field.bounds(), &tester->window()).y(), typingAt.y());
}

TEST_F(LoginScreen, AWrongPasswordShowsTheServersTextAndKeepsThePhoneNumber)
{
    open();
    signIn(kDemoPhone, "654321");
    EXPECT_TRUE(showsOverlay(vq::kTextSigningIn));
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("密码错误，请重新输入"); }));
    // The server's text stands in the details label and the main label is empty. A failed parent
    // record does the opposite and puts its text in the main label.
    const auto hud = platform::ui::ProgressHUD::HUDForView(tester->window().shared_from_this());
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_EQ(hud->detailsLabelFont().pointSize(), 14);
    // This overlay stays 0.75 s, shorter than the 1 s of the local input errors.
    seconds(0.75 + platform::ui::ProgressHUD::kAnimationDuration);
    EXPECT_TRUE(overlayTexts().empty());

    EXPECT_EQ(tester->topScreenName(), "LoginViewController");
    // The number was archived although the sign-in failed, so it can fill the field the next time
    // the screen appears.
    EXPECT_EQ(archived(phoneArchive())->asText(), kDemoPhone);
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
    // A refused login ends the chain at once: no rights, configuration or parent request follows.
    EXPECT_EQ(pathsSeen(), std::vector<std::string>{vq::kPathLogin});
    EXPECT_FALSE(homeShown());
}

TEST_F(LoginScreen, TheChainRunsInOrderAndEndsOnTheHomeScreen)
{
    auto& services = vq::OutsideServices::shared();
    // Push client and issue reporter are started before the sign-in because the chain hands the
    // new identity to both: the child's id 20001 becomes the push alias, and the parent's id and
    // name go into the reports.
    services.setPushTransport(std::make_shared<platform::FakePushTransport>());
    ASSERT_TRUE(services.pushClient()->start("app", "key", "secret"));
    ASSERT_TRUE(services.issueReporter().start("reporter-key", platform::IssueReporter::InvocationMode::None));
    open();
    signIn(kDemoPhone, "123456");
    ASSERT_TRUE(signedInToHome());
    // The home screen can be up before the sync's requests have arrived, so this waits for the
    // sixth entry. The result is not checked here because the size assertion below covers it.
    loop().runUntil([&] { return server->requestLog().entries().size() >= 6; });

    auto paths = pathsSeen();
    ASSERT_EQ(paths.size(), 6u);
    // The after-login sync sends its two requests together: they may arrive in either order.
    std::sort(paths.begin() + 4, paths.end());
    // The first four paths stand in order of arrival, the last two in sorted order. The rights
    // path is listed twice: once as the chain's second step and once as part of the sync.
    EXPECT_EQ(paths, (std::vector<std::string>{vq::kPathLogin, vq::kPathDynamicConfigInfo, vq::kPathConfigInfo,
                         vq::kPathParentInfo, vq::kPathCollections, vq::kPathDynamicConfigInfo}));
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    const auto token = session.access_token();
    ASSERT_TRUE(token);
    // Login is left out because its reply is what creates the token; the requests after it have to
    // carry that token.
    for (const auto& entry : server->requestLog().entries())
        if (entry.path != vq::kPathLogin) {
            EXPECT_EQ(entry.queryValue("access_token"), token) << entry.path << " carries the new token";
        }
    EXPECT_EQ(session.current_user_id(), "10001");
    EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultCurrentUserId)->asText(), "10001");
    EXPECT_EQ(session.currentChildInfo()->user_id, "20001");
    EXPECT_TRUE(std::filesystem::exists(platform::Sandbox::documents() / "10001.sqlite"));
    const auto date = archived(loginDateArchive());
    ASSERT_TRUE(date && date->isDate());
    // The comparison is exact, so the archive must hold the very moment at which the chain ended,
    // with no clock time passing before this check.
    EXPECT_EQ(*date->asDate(), platform::Date::now());
    EXPECT_TRUE(homeShown());
    EXPECT_EQ(services.pushClient()->alias(), "20001");
    std::ifstream reports(platform::Sandbox::caches() / platform::IssueReporter::kFileName);
    std::string lines((std::istreambuf_iterator<char>(reports)), std::istreambuf_iterator<char>());
    // The needles are raw JSON text, so they depend on "name" standing directly before "value"
    // with no blanks between them.
    EXPECT_NE(lines.find(R"("name":"currentUserId","value":"10001")"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("name":"userName","value":"王芳")"), std::string::npos) << lines;
}

TEST_F(LoginScreen, ARelaunchAfterSigningInOpensTheTabShellAndAReloginComesBack)
{
    open();
    signIn(kDemoPhone, "123456");
    ASSERT_TRUE(signedInToHome());
    tester->pumpUntilIdle();
    // The test's own pointer would keep the login screen alive after the root has changed. The
    // root chooser takes up relogin notices again once that screen is gone, and the second half of
    // the test needs that.
    screen.reset();
    EXPECT_TRUE(vq::ChooseViewController::isObservingRelogin()) << "the login screen is gone";

    // A blank root goes in first, so finding the tab shell afterwards can only be the chooser's
    // doing and not left over from the sign-in.
    tester->window().setRootViewController(platform::ui::ViewController::make());
    // The archived login date is now 29 days old and must still open the tab shell without a new
    // sign-in.
    clock->advance(29 * 24 * 3600.0);
    vq::ChooseViewController::chooseViewController();
    EXPECT_EQ(rootName(), "TabBarViewController");

    vq::postRelogin(2);
    tester->pumpUntilIdle();
    EXPECT_EQ(rootName(), "LoginViewController");
    EXPECT_EQ(tester->alert()->message, vq::kTextSignedInElsewhere);
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token()) << "no stale token for the next sign-in";
    // This login screen was made by the relogin and is not the fixture's, so it is taken from the
    // window. Its field shows the archived number: a relogin drops the token but keeps the phone.
    auto login = std::dynamic_pointer_cast<vq::LoginViewController>(tester->window().rootViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->phoneTextField()->text(), kDemoPhone);
}

TEST_F(LoginScreen, ARightsFailureEndsTheChainAndTheThirdOneShowsTheServiceNumber)
{
    // The forced reply stays in place for all three attempts below, so the rights step fails each
    // time.
    stub().forceReply(vq::kPathDynamicConfigInfo, forced(R"({"return_code":"1","error_code":"500","error_msg":"忙"})"));
    open();
    // The screen is opened once, before the loop, because it counts the failures itself in
    // failTime(). The first two show just the passing overlay; the third brings the alert.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        signIn(kDemoPhone, "123456");
        ASSERT_TRUE(loop().runUntil([&] { return showsOverlay(vq::kTextSignInFault); })) << attempt;
        seconds(0.75 + platform::ui::ProgressHUD::kAnimationDuration);
        EXPECT_FALSE(tester->alert());
    }
    signIn(kDemoPhone, "123456");
    ASSERT_TRUE(loop().runUntil([&] { return tester->alert().has_value(); }));
    tester->pumpUntilIdle();
    const auto alert = tester->alert();
    EXPECT_FALSE(alert->title);
    EXPECT_EQ(alert->message, std::string(vq::kTextRightsFailed) + vq::kCustomerServicePhone);
    EXPECT_EQ(alert->buttons, std::vector<std::string>{vq::kTextConfirm});
    EXPECT_TRUE(overlayTexts().empty());
    EXPECT_EQ(screen->failTime(), 3u);

    // Rights come before configuration and parent record, so their failure means that neither of
    // the two is requested.
    EXPECT_EQ(server->requestLog().entriesFor(vq::kPathConfigInfo).size(), 0u);
    EXPECT_EQ(server->requestLog().entriesFor(vq::kPathParentInfo).size(), 0u);
    // The login reply's identity was stored before the rights failed and stays, unlike after a
    // failed parent record, which clears it.
    EXPECT_EQ(vq::ParentInfoCenter::sharedParentInfoCenter().current_user_id(), "10001") << "the new identity stays";
    EXPECT_FALSE(std::filesystem::exists(loginDateArchive()));
    EXPECT_FALSE(homeShown());
}

TEST_F(LoginScreen, AConfigurationFailureDoesNotEndTheChain)
{
    // A 500 with a body that is not JSON is the roughest form of failure for this step, and the
    // parent record must still be requested after it.
    stub().forceReply(vq::kPathConfigInfo, forced("broken", 500, "text/plain"));
    open();
    signIn(kDemoPhone, "123456");
    ASSERT_TRUE(signedInToHome());
    EXPECT_EQ(server->requestLog().entriesFor(vq::kPathParentInfo).size(), 1u);
}

TEST_F(LoginScreen, AParentRecordFailureShowsItsTextAsTheTitle)
{
    stub().forceReply(vq::kPathParentInfo, forced(R"({"return_code":"1","error_code":"9","error_msg":"家长信息获取失败"})"));
    open();
    signIn(kDemoPhone, "123456");
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("家长信息获取失败"); }));
    EXPECT_EQ(platform::ui::ProgressHUD::HUDForView(tester->window().shared_from_this())->labelText(), "家长信息获取失败");
    tester->pumpUntilIdle();
    EXPECT_FALSE(homeShown());
    // The login date is written after the parent record, so a failure there must leave no date
    // behind that a relaunch could read.
    EXPECT_FALSE(std::filesystem::exists(loginDateArchive()));
}

TEST_F(LoginScreen, AParentRecordFailureRemovesTheHalfMadeSession)
{
    stub().forceReply(vq::kPathParentInfo, forced(R"({"return_code":"1","error_code":"9","error_msg":"家长信息获取失败"})"));
    open();
    signIn(kDemoPhone, "123456");
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("家长信息获取失败"); }));
    tester->pumpUntilIdle();
    // The login reply had already stored token and user id. Both must be gone from the session in
    // memory and from the user defaults, or one of the two would still hold an identity whose
    // sign-in never finished.
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().current_user_id());
    EXPECT_FALSE(vq::userDefaultForKey(vq::kUserDefaultAccessToken));
    EXPECT_FALSE(vq::userDefaultForKey(vq::kUserDefaultCurrentUserId));
    EXPECT_EQ(tester->topScreenName(), "LoginViewController");
}

TEST_F(LoginScreen, AParentThatIsNoObjectIsAFailureAndOpensNoShell)
{
    // The replies report success with return code 0 but carry the parent as a string, as an array,
    // or not at all. A parent that is not an object has to count as a failure whatever the code
    // says.
    for (const char* body : {R"({"return_code":"0","data":{"parent":"王芳"}})", R"({"return_code":"0","data":{"parent":[]}})",
             R"({"return_code":"0","data":{}})"}) {
        SCOPED_TRACE(body);
        stub().forceReply(vq::kPathParentInfo, forced(body));
        open();
        signIn(kDemoPhone, "123456");
        // These replies bring no error text of their own, so the general fault text is shown
        // instead.
        ASSERT_TRUE(loop().runUntil([&] { return showsOverlay(vq::kTextSignInFault); }));
        EXPECT_EQ(platform::ui::ProgressHUD::HUDForView(tester->window().shared_from_this())->labelText(), vq::kTextSignInFault);
        tester->pumpUntilIdle();
        EXPECT_FALSE(homeShown());
        EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
        EXPECT_FALSE(std::filesystem::exists(loginDateArchive()));
        // Waits until the overlay has gone. The next pass waits for the same text, and a leftover
        // overlay would satisfy that wait too early.
        seconds(0.75 + platform::ui::ProgressHUD::kAnimationDuration);
    }
}

TEST_F(LoginScreen, AnExpiredAccountStopsAtTheRightsWithoutLeavingTheScreen)
{
    open();
    // No reply is forced here: the fault comes from how the server answers this account by itself.
    signIn("13800000001", "123456");
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay(vq::kTextSignInFault); }));
    EXPECT_EQ(tester->topScreenName(), "LoginViewController");
    EXPECT_FALSE(homeShown());
}

TEST_F(LoginScreen, ReloginReasonsExplainThemselvesAsTheyShould)
{
    // The first field holds the alert expected on opening, with nullopt for none; again tells
    // whether an alert is up once the screen has been covered and uncovered.
    struct Case {
        long reason;
        std::optional<std::string> first;
        bool again;
    };
    const std::string classChange = "李小明的所在班级调整为大一班，请重新登录以更新班级关系。";
    const std::vector<Case> cases{{0, std::nullopt, false}, {1, std::nullopt, false}, {2, vq::kTextSignedInElsewhere, false},
        {3, vq::kTextSignedInElsewhere, false}, {4, vq::kTextSignedInElsewhere, false}, {5, classChange, true},
        {6, std::nullopt, false}};
    for (const Case& c : cases) {
        // Child and class name are passed for each reason, yet they appear just in the text for
        // reason 5; the alerts for 2, 3 and 4 must ignore them.
        open(c.reason, "李小明", "大一班");
        const auto first = tester->alert();
        EXPECT_EQ(first ? first->message : std::nullopt, c.first) << c.reason;
        if (first) {
            // The title is an empty string here, while the alert for failed rights has no title at
            // all.
            EXPECT_EQ(first->title, "");
            EXPECT_EQ(first->buttons, std::vector<std::string>{vq::kTextOk});
            ASSERT_TRUE(tester->tapAlertButton(vq::kTextOk));
            tester->pumpUntilIdle();
        }
        // A flow presented over the screen and closed again.
        ASSERT_TRUE(screen->present(platform::ui::ViewController::make(), false));
        tester->pumpUntilIdle();
        screen->dismiss(false);
        tester->pumpUntilIdle();
        // The class change explains itself again when the screen reappears; the other reasons
        // speak once at most.
        EXPECT_EQ(tester->alert().has_value(), c.again) << c.reason;
    }
}

TEST_F(LoginScreen, AClassChangeWithoutANewClassNameShowsNoPlaceholderText)
{
    open(5, "李小明", std::nullopt);
    ASSERT_TRUE(tester->alert());
    // The missing class name leaves an empty place before the comma, and the sentence around it
    // stays whole.
    EXPECT_EQ(tester->alert()->message, "李小明的所在班级调整为，请重新登录以更新班级关系。");
}

TEST_F(LoginScreen, TheArchivedPhoneNumberFillsTheFieldOnEveryAppearance)
{
    // The folder is made before the archive is written into it, since this happens ahead of any
    // sign-in that would store something there.
    platform::files::makeFolders(platform::Sandbox::documents());
    platform::KeyedArchive::archiveRootObject(platform::Value("13912345678"), phoneArchive());
    open();
    EXPECT_EQ(screen->phoneTextField()->text(), "13912345678");
    screen->present(platform::ui::ViewController::make(), false);
    tester->pumpUntilIdle();
    // The archive changes while another screen covers the login screen. The new number showing up
    // afterwards proves that it is read on each appearance and not once at loading.
    platform::KeyedArchive::archiveRootObject(platform::Value("13700000000"), phoneArchive());
    screen->dismiss(false);
    tester->pumpUntilIdle();
    EXPECT_EQ(screen->phoneTextField()->text(), "13700000000");
}

TEST_F(LoginScreen, TheKeyboardLiftsTheScreenAndThePanelSettlesAfterwards)
{
    open();
    seconds(2.2);
    EXPECT_EQ(screen->logViewConstraintY(), 111);
    ASSERT_TRUE(tester->tap(screen->phoneTextField()));
    tester->pumpUntilIdle();
    // The whole view moves up by the keyboard's height, hence the negative y. The panel's
    // constraint shrinks as well, from 111 to 35, and both must return when the typing ends.
    EXPECT_EQ(screen->view()->frame().y(), -platform::ui::Keyboard::kHeight);
    EXPECT_EQ(screen->logViewConstraintY(), 35);
    screen->view()->endEditing(true);
    tester->pumpUntilIdle();
    EXPECT_EQ(screen->view()->frame().y(), 0);
    EXPECT_EQ(screen->logViewConstraintY(), 111);
}

TEST_F(LoginScreen, SmallPhonesRestThePanelHigher)
{
    struct Case {
        platform::Size size;
        double resting;
        double withKeyboard;
    };
    // Resting and typing positions depend on the screen's height: 568 gives 55 and 35, 480 gives
    // 10 and -20, 736 gives 111 and 35. A negative value is legitimate on the shortest screen.
    for (const Case& c : {Case{{320, 568}, 55, 35}, Case{{320, 480}, 10, -20}, Case{{414, 736}, 111, 35}}) {
        // The size is set before open(), so the screen is laid out for it from the start.
        platform::Screen::main().setSize(c.size);
        open();
        seconds(2.2);
        EXPECT_EQ(screen->logViewConstraintY(), c.resting) << c.size.height;
        screen->phoneTextField()->becomeFirstResponder();
        tester->pumpUntilIdle();
        EXPECT_EQ(screen->logViewConstraintY(), c.withKeyboard) << c.size.height;
        screen->view()->endEditing(true);
        tester->pumpUntilIdle();
    }
}

// Where the parent sees the fields and the button while typing: in the window, above the keyboard.
TEST_F(LoginScreen, TheFieldsAndTheButtonStayInSightAboveTheKeyboard)
{
    struct Case {
        platform::Size size;
        bool hardwareKeyboard;
    };
    for (const Case& c : {Case{{375, 667}, false}, Case{{320, 568}, false}, Case{{414, 736}, false},
                          Case{{375, 667}, true}, Case{{320, 568}, true}}) {
        // The keyboard is shared between the passes, so a hardware keyboard connected in one would
        // still count in the next without this reset.
        platform::ui::Keyboard::shared().reset();
        if (c.hardwareKeyboard)
            platform::ui::Keyboard::shared().hardwareKeyboardConnected();
        platform::Screen::main().setSize(c.size);
        open();
        seconds(2.2);
        ASSERT_TRUE(tester->tap(screen->phoneTextField()));
        tester->pumpUntilIdle();
        const double keyboardTop = platform::ui::Keyboard::shared().frame().y();
        // A hardware keyboard has its top at the bottom edge of the screen, 667 on a 667-point
        // screen, so the same bound below serves both kinds.
        EXPECT_EQ(keyboardTop, c.hardwareKeyboard ? c.size.height : c.size.height - platform::ui::Keyboard::kHeight);
        for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
                 screen->phoneTextField(), screen->passwordTextField(), screen->loginBtn()}) {
            // Window coordinates include the lift of the whole view; a frame inside the panel
            // would not show whether the part is really in sight.
            const auto shown = part->convertRect(part->bounds(), nullptr);
            EXPECT_GE(shown.minY(), 0) << c.size.height << (c.hardwareKeyboard ? " hardware" : "");
            EXPECT_LE(shown.maxY(), keyboardTop) << c.size.height << (c.hardwareKeyboard ? " hardware" : "");
        }
        if (c.hardwareKeyboard) {
            EXPECT_EQ(screen->view()->frame().y(), 0) << "no keyboard takes room: the screen does not move";
        }
        screen->view()->endEditing(true);
        tester->pumpUntilIdle();
    }
}

// A desktop's keyboard takes no room on the screen: clicking into a field, typing and clicking
// away leave the fields and the button where the parent clicked them.
TEST_F(LoginScreen, WithADesktopKeyboardTheFieldsStayWhereTheyWereClicked)
{
    platform::ui::Keyboard::shared().hardwareKeyboardConnected();
    open();
    seconds(2.2);
    const auto where = [](const std::shared_ptr<platform::ui::View>& part) { return part->convertRect(part->bounds(), nullptr); };
    const auto phoneAt = where(screen->phoneTextField());
    const auto passwordAt = where(screen->passwordTextField());
    const auto buttonAt = where(screen->loginBtn());
    // Compares whole rectangles, so a change of size fails as well as a shift. The label tells
    // which step moved something.
    const auto stayed = [&](const char* when) {
        EXPECT_EQ(where(screen->phoneTextField()), phoneAt) << when;
        EXPECT_EQ(where(screen->passwordTextField()), passwordAt) << when;
        EXPECT_EQ(where(screen->loginBtn()), buttonAt) << when;
    };

    ASSERT_TRUE(tester->tapAt({phoneAt.midX(), phoneAt.midY()}));
    tester->pumpUntilIdle();
    ASSERT_TRUE(screen->phoneTextField()->isFirstResponder());
    stayed("the phone field clicked");
    platform::ui::Keyboard::shared().type("138");
    tester->pumpUntilIdle();
    stayed("typing the number");
    // The tap goes to the point recorded before any typing, so it reaches the password field just
    // when nothing has moved since.
    ASSERT_TRUE(tester->tapAt({passwordAt.midX(), passwordAt.midY()}));
    tester->pumpUntilIdle();
    ASSERT_TRUE(screen->passwordTextField()->isFirstResponder()) << "the click at the password field reached it";
    platform::ui::Keyboard::shared().type("12");
    tester->pumpUntilIdle();
    stayed("typing the password");
    screen->view()->endEditing(true);
    tester->pumpUntilIdle();
    stayed("the typing ended");
}

TEST_F(LoginScreen, ReturnInThePasswordFieldSignsIn)
{
    open();
    // The fields are filled one by one, password last, so the focus is there when Return is
    // pressed.
    ASSERT_TRUE(tester->typeInto(screen->phoneTextField(), kDemoPhone));
    ASSERT_TRUE(tester->typeInto(screen->passwordTextField(), "123456"));
    EXPECT_EQ(screen->passwordTextField()->returnKeyType(), platform::ui::ReturnKeyType::Go);
    tester->pressReturn();
    ASSERT_TRUE(signedInToHome());
}

TEST_F(LoginScreen, WhileTheScreenLivesTheRootChooserDoesNotObserveRelogin)
{
    open();
    EXPECT_FALSE(vq::ChooseViewController::isObservingRelogin());
    // Tester and fixture both hold on to the screen, so both must let go before it is destroyed
    // and the chooser observes again.
    tester.reset();
    screen.reset();
    EXPECT_TRUE(vq::ChooseViewController::isObservingRelogin());
}

TEST_F(LoginScreen, AUserIdThatIsNoFileNameOpensTheFallbackDatabase)
{
    const std::string token = "token-hostile";
    // The forced login reply hands out this token itself, so the server has to be told to accept
    // it for the requests that follow.
    stub().accessTokens().add(token);
    stub().forceReply(vq::kPathLogin,
        forced(R"({"return_code":"0","access_token":")" + token + R"(","current_user_id":"../../escape"})"));
    open();
    signIn(kDemoPhone, "123456");
    // The rights request marks the point by which the database has been opened, so the files can
    // be checked without waiting for the home screen.
    ASSERT_TRUE(loop().runUntil([&] { return !server->requestLog().entriesFor(vq::kPathDynamicConfigInfo).empty(); }));
    EXPECT_TRUE(std::filesystem::exists(platform::Sandbox::documents() / "vxq.sqlite"));
    // The id climbs two folders up; both places are checked so that no file turns up outside the
    // documents folder.
    EXPECT_FALSE(std::filesystem::exists(root / "escape.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "escape.sqlite"));
}

TEST_F(LoginScreen, AReplyWithoutIdentityLeavesNoStaleToken)
{
    // An older identity is stored first, so the test can tell whether the new reply replaces it or
    // leaves parts of it standing.
    vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(Json{{"access_token", "stale"}, {"current_user_id", "u-0"}});
    stub().forceReply(vq::kPathLogin, forced(R"({"return_code":"0","access_token":7,"current_user_id":null})"));
    open();
    signIn(kDemoPhone, "123456");
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay(vq::kTextSignInFault); }));
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    // A numeric token is kept as the text "7", and a null user id clears the old "u-0" instead of
    // leaving it beside the new token.
    EXPECT_EQ(session.access_token(), "7");
    EXPECT_FALSE(session.current_user_id());
    EXPECT_EQ(server->requestLog().last(vq::kPathDynamicConfigInfo)->queryValue("access_token"), "7");
}

TEST_F(LoginScreen, ThePasswordReadsAsDotsToAnyoneLooking)
{
    open();
    enter(kDemoPhone, "654321");
    const auto texts = tester->visibleTexts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "654321"), texts.end());
    // Six dots, one for each character of "654321".
    EXPECT_NE(std::find(texts.begin(), texts.end(), "••••••"), texts.end());
}

TEST_F(LoginScreen, TheTextOfBothFieldsStartsTenPointsInsideTheRoundedBorder)
{
    open();
    enter(kDemoPhone, "654321");
    for (const auto& field : {screen->phoneTextField(), screen->passwordTextField()}) {
        auto margin = std::dynamic_pointer_cast<platform::ui::Label>(field->leftView());
        ASSERT_TRUE(margin);
        EXPECT_EQ(field->leftViewMode(), platform::ui::TextField::ViewMode::Always);
        EXPECT_TRUE(field->isLeftViewShown());
        // The left margin is a label 10 points wide holding two blanks. It pushes the text to x =
        // 10 and takes the same 10 points from its width.
        EXPECT_EQ(margin->frame(), (platform::Rect{0, 0, 10, 45}));
        EXPECT_EQ(margin->text(), "  ");
        EXPECT_EQ(margin->textColor(), *vq::colorWithHexString("#f3feea"));
        EXPECT_EQ(field->textRect().minX(), 10);
        EXPECT_EQ(field->textRect().width(), field->bounds().width() - 10);
    }
    const auto texts = tester->visibleTexts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "  "), texts.end()) << "a margin shows no text";
    EXPECT_NE(std::find(texts.begin(), texts.end(), kDemoPhone), texts.end());
}

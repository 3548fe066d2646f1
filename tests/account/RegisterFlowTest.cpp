/*
 * Takes a new parent through registration: phone, picture code and SMS code on step one, the
 * password on step two, then the sign-in that follows. openStep1() starts from the login screen,
 * and sendCodeTouched() or a tap on the resend label must come before the SMS code is submitted.
 * Typing through the tester fires the editing events that cut the text and wake the controls,
 * whereas setText() alone does not. Tests of refusals use this to put in text as it stands and
 * call the handlers directly.
 */
#include "account/CodeInput.h"
#include "account/RegisterMessageViewController.h"
#include "account/RegisterPasswordViewController.h"
#include "account/TimerHelper.h"
#include "core/net/RequestPaths.h"
#include "core/session/ReloginNotice.h"
#include "tests/account/CodeFlowFixture.h"

namespace {

// Unknown to the server at the start of a test, so it can be registered; kDemoPhone is the number
// already taken.
constexpr const char* kNewPhone = "13900000009";
constexpr const char* kRegisterPictureCode = "VQ26K8";
constexpr const char* kRegisterSmsCode = "246810";

class RegisterFlow : public vqtest::CodeFlowTest {
protected:
    // Gives null if another screen came up, so each test asserts the result before using it.
    std::shared_ptr<vq::RegisterMessageViewController> openStep1()
    {
        open();
        EXPECT_TRUE(tester->tap(vq::kTextRegister));
        tester->pumpUntilIdle();
        return std::dynamic_pointer_cast<vq::RegisterMessageViewController>(tester->topController());
    }

    // Types instead of setting the text, because the resend label wakes on editing events.
    void fillStep1(vq::RegisterMessageViewController& step, const std::string& phone, const std::string& picture)
    {
        ASSERT_TRUE(tester->typeInto(step.phoneTextField(), phone));
        ASSERT_TRUE(tester->typeInto(step.verifyTextField(), picture));
    }

    // The resend control is a label, so its state lies in the interaction flag and not in
    // isEnabled().
    bool resendTappable(const vq::RegisterMessageViewController& step) const
    {
        return step.resendLabel()->isUserInteractionEnabled();
    }
};

}

TEST_F(RegisterFlow, TheRegisterButtonOpensStepOneWithTheResendLabelAsleep)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    EXPECT_EQ(tester->navigationTitle(), "注册");
    EXPECT_TRUE(step->isCheckBox());
    EXPECT_FALSE(resendTappable(*step));
    EXPECT_FALSE(step->nextButton()->isEnabled());
    EXPECT_TRUE(step->reloadLabel()->isHidden()) << "the picture code loads from the stand-in server";
    EXPECT_TRUE(step->picticeVerifyImageView()->image());
}

TEST_F(RegisterFlow, TheResendAndNextRulesFollowTheFieldsAndTheTerms)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    ASSERT_TRUE(tester->typeInto(step->phoneTextField(), kNewPhone));
    EXPECT_FALSE(resendTappable(*step));
    // The label wakes as soon as both phone and picture code have some text. A single "a" will do,
    // since the shape of the code is checked when it is used.
    ASSERT_TRUE(tester->typeInto(step->verifyTextField(), "a"));
    EXPECT_TRUE(resendTappable(*step));
    ASSERT_TRUE(tester->typeInto(step->messageVerifiedTextField(), "1"));
    EXPECT_TRUE(step->nextButton()->isEnabled());
    step->checkBoxBtnClick();
    EXPECT_FALSE(step->nextButton()->isEnabled()) << "terms not accepted";
    step->checkBoxBtnClick();
    EXPECT_TRUE(step->nextButton()->isEnabled());
    // setText() fires no editing event, so the label doesn't yet know that the picture code is
    // gone. The extra "1" in the phone field triggers the new look; the number itself is already
    // at its eleven digits.
    step->verifyTextField()->setText("");
    ASSERT_TRUE(tester->typeInto(step->phoneTextField(), "1"));
    EXPECT_FALSE(resendTappable(*step));
}

TEST_F(RegisterFlow, CodesAreCutToSixExceptWhileChineseIsComposed)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    ASSERT_TRUE(tester->typeInto(step->messageVerifiedTextField(), "1234567"));
    EXPECT_EQ(step->messageVerifiedTextField()->text(), "123456");
    ASSERT_TRUE(tester->typeInto(step->verifyTextField(), "abcdefg"));
    EXPECT_EQ(step->verifyTextField()->text(), "abcdef");
    // Thirteen digits go in and the last two are dropped, which leaves the eleven of kNewPhone.
    ASSERT_TRUE(tester->typeInto(step->phoneTextField(), "1390000000912"));
    EXPECT_EQ(step->phoneTextField()->text(), kNewPhone);

    step->verifyTextField()->setText("");
    platform::ui::Keyboard::shared().setInputLanguage("zh-Hans");
    ASSERT_TRUE(tester->typeInto(step->verifyTextField(), "abcdef"));
    // Six letters and the uncommitted "ni" make eight characters. Cutting now would break the
    // composition, so even an explicit editing event must leave them. Committing 你 makes seven,
    // and the cut then brings back "abcdef".
    tester->composeMarkedText("ni");
    step->verifyTextField()->sendActions(platform::ui::Control::EditingChanged);
    EXPECT_GT(vq::codeinput::length(step->verifyTextField()->text()), 6u) << "nothing is cut while composing";
    tester->commitMarkedText("你");
    EXPECT_EQ(step->verifyTextField()->text(), "abcdef");
}

TEST_F(RegisterFlow, FullWidthDigitsAndLettersReadAsPlainOnes)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    // Full-width forms lie 0xFEE0 above their ASCII counterparts: U+FF11 becomes U+0031, the digit
    // 1.
    ASSERT_TRUE(tester->typeInto(step->phoneTextField(), "\uFF11\uFF13\uFF19\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF19"));
    EXPECT_EQ(step->phoneTextField()->text(), kNewPhone);
    ASSERT_TRUE(tester->typeInto(step->verifyTextField(), "\uFF36\uFF31\uFF12\uFF16\uFF2B\uFF18"));
    EXPECT_EQ(step->verifyTextField()->text(), kRegisterPictureCode);
    // Seven digits, 2468101 once converted, so this also shows conversion and cutting to six
    // working together.
    ASSERT_TRUE(tester->typeInto(step->messageVerifiedTextField(), "\uFF12\uFF14\uFF16\uFF18\uFF11\uFF10\uFF11"));
    EXPECT_EQ(step->messageVerifiedTextField()->text(), kRegisterSmsCode);
}

TEST_F(RegisterFlow, TheSmsRequestStartsTheCountdownAndAFailureResetsIt)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    fillStep1(*step, kNewPhone, kRegisterPictureCode);
    ASSERT_TRUE(tester->tap(step->resendLabel()));
    tester->pumpUntilIdle();
    loop().runUntil([&] { return !server->requestLog().entries().empty(); });
    tester->pumpUntilIdle();
    // Read as soon as the request is logged, while the countdown still stands at 59.
    EXPECT_EQ(step->resendLabel()->text(), "重新发送(59)");
    EXPECT_FALSE(resendTappable(*step));
    // A field change during the countdown leaves the label asleep.
    ASSERT_TRUE(tester->typeInto(step->messageVerifiedTextField(), "2"));
    step->verifyTextField()->setText(kRegisterPictureCode);
    step->verifyTextField()->sendActions(platform::ui::Control::EditingChanged);
    EXPECT_FALSE(resendTappable(*step));

    // A taken phone number: the server refuses and the label wakes at once.
    step->phoneTextField()->setText(kDemoPhone);
    // The countdown is shared through TimerHelper, so the one started above is cleared before the
    // second send. The idle text awaited below then comes from the server's refusal and not from
    // the first count running out.
    vq::TimerHelper::reset();
    step->sendCodeTouched();
    loop().runUntil([&] { return step->resendLabel()->text() == vq::TimerHelper::kIdleText; });
    EXPECT_EQ(step->resendLabel()->text(), vq::TimerHelper::kIdleText);
    EXPECT_TRUE(showsOverlay("该手机号已注册"));
}

TEST_F(RegisterFlow, RefusedInputsShowTheirMessages)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    struct Case {
        const char* phone;
        const char* picture;
        const char* sms;
        const char* message;
    };
    // Each row has one wrong field and valid ones beside it, so the message can be traced to that
    // field: a ten-digit phone, a leading 2, a space inside the picture code, and five SMS digits.
    const std::vector<Case> cases{
        {"1390000000", kRegisterPictureCode, kRegisterSmsCode, vq::kTextWrongPhone},
        {"23900000009", kRegisterPictureCode, kRegisterSmsCode, vq::kTextWrongPhone},
        {kNewPhone, "VQ2 K8", kRegisterSmsCode, vq::kTextWrongPictureCode},
        {kNewPhone, kRegisterPictureCode, "24681", vq::kTextWrongSmsCode},
    };
    for (const auto& c : cases) {
        step->phoneTextField()->setText(c.phone);
        step->verifyTextField()->setText(c.picture);
        step->messageVerifiedTextField()->setText(c.sms);
        step->nextButtonClick();
        EXPECT_TRUE(showsOverlay(c.message)) << c.phone << " " << c.picture << " " << c.sms;
        // Gives the overlay time to go. The first two rows expect the same text, so a lingering
        // one would let the second pass without being shown again.
        seconds(2);
    }
    for (const auto& entry : server->requestLog().entries())
        EXPECT_EQ(entry.path, vq::kPathPicture) << "only the picture code is fetched";
}

TEST_F(RegisterFlow, BothStepsRegisterAndSignTheNewParentIn)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    fillStep1(*step, kNewPhone, kRegisterPictureCode);
    step->sendCodeTouched();
    // The picture code's fetch is logged first: wait for the code request itself.
    ASSERT_TRUE(loop().runUntil([&] { return !server->requestLog().entriesFor(vq::kPathRegisterSms).empty(); }));
    ASSERT_TRUE(tester->typeInto(step->messageVerifiedTextField(), kRegisterSmsCode));
    ASSERT_TRUE(tester->tap(step->nextButton()));
    ASSERT_TRUE(loop().runUntil([&] { return tester->topScreenName() == "RegisterPasswordViewController"; }));
    auto step2 = std::dynamic_pointer_cast<vq::RegisterPasswordViewController>(tester->topController());
    ASSERT_TRUE(step2);
    EXPECT_EQ(step2->phoneNumber(), kNewPhone);
    EXPECT_FALSE(step2->token().empty());
    // The phone is archived by the time step two opens, before any password has been accepted.
    EXPECT_EQ(archived(platform::Sandbox::documents() / vq::kArchiveLoginPhone)->asText(), kNewPhone);

    struct Case {
        const char* password;
        const char* confirmation;
        const char* message;
    };
    // One row for each rule, in the order characters, length, equality. The handler is called
    // directly, so the state of the button plays no part.
    const std::vector<Case> refusals{
        {"abc_12", "abc_12", "只能输入数字和字母"},
        {"abc12", "abc12", "请输入6-12位密码"},
        {"abc123", "abc124", "两次输入的密码不一致，请重新输入"},
    };
    for (const auto& c : refusals) {
        step2->passwordNewTextField()->setText(c.password);
        step2->confirmPasswordTextField()->setText(c.confirmation);
        step2->nextButtonClick();
        EXPECT_TRUE(showsOverlay(c.message)) << c.password;
        seconds(2);
    }
    // The last refusal left "abc123" in the field, and typing would add to it. From an empty
    // field, thirteen characters go in and twelve stay.
    step2->passwordNewTextField()->setText("");
    ASSERT_TRUE(tester->typeInto(step2->passwordNewTextField(), "abc1234567890"));
    EXPECT_EQ(step2->passwordNewTextField()->text(), "abc123456789") << "cut to 12";
    step2->confirmPasswordTextField()->setText("");
    ASSERT_TRUE(tester->typeInto(step2->confirmPasswordTextField(), "abc123456789"));
    ASSERT_TRUE(tester->tap(step2->nextButton()));
    ASSERT_TRUE(loop().runUntil([&] { return rootName() == "TabBarViewController"; }));
    EXPECT_TRUE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
    EXPECT_TRUE(archived(platform::Sandbox::caches() / vq::kLoginSuccessTimeArchive));

    // Both the flow and the login screen are gone; the re-login is handled once, not twice.
    tester->pumpUntilIdle();
    // Drops the test's own reference, which would otherwise keep the login screen alive and
    // listening.
    screen.reset();
    int loginScreensMade = 0;
    // Counts the login screens built from here on. An old screen still listening for the relogin
    // notice would build one more, and the count would be 2.
    platform::ui::ScreenRegistry::shared().registerStoryboard(vq::kStoryboardLogin, [&loginScreensMade] {
        ++loginScreensMade;
        return vq::LoginViewController::make();
    });
    vq::postRelogin(0);
    tester->pumpUntilIdle();
    EXPECT_EQ(loginScreensMade, 1);
    EXPECT_EQ(rootName(), "LoginViewController");
}

TEST_F(RegisterFlow, TheBackItemClosesTheWholeFlow)
{
    auto step = openStep1();
    ASSERT_TRUE(step);
    ASSERT_TRUE(tester->tapBack());
    tester->pumpUntilIdle();
    seconds(1);
    EXPECT_EQ(tester->topScreenName(), "LoginViewController");
}

TEST_F(RegisterFlow, ASignInFailureAfterRegisteringClosesTheFlowWithThePhoneKept)
{
    // Set before the flow starts, because the request is made during the sign-in after
    // registration. The registration itself goes through, and just the step behind it fails.
    stub().forceReply(vq::kPathDynamicConfigInfo, forced(R"({"return_code":"1","error_code":"1","error_msg":"rights down"})"));
    auto step = openStep1();
    ASSERT_TRUE(step);
    fillStep1(*step, kNewPhone, kRegisterPictureCode);
    step->sendCodeTouched();
    // The picture fetch is the first entry, so the second is the request for the SMS code, which
    // the server has to see before the code is submitted.
    loop().runUntil([&] { return server->requestLog().entries().size() >= 2; });
    step->messageVerifiedTextField()->setText(kRegisterSmsCode);
    step->nextButtonClick();
    ASSERT_TRUE(loop().runUntil([&] { return tester->topScreenName() == "RegisterPasswordViewController"; }));
    auto step2 = std::dynamic_pointer_cast<vq::RegisterPasswordViewController>(tester->topController());
    ASSERT_TRUE(step2);
    step2->passwordNewTextField()->setText("abc123");
    step2->confirmPasswordTextField()->setText("abc123");
    step2->nextButtonClick();
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay(vq::kTextSignInFault); }));
    // The flow closes after the message has been shown, so the screen on top is checked once that
    // time has passed.
    seconds(2);
    EXPECT_EQ(tester->topScreenName(), "LoginViewController");
    EXPECT_EQ(screen->phoneTextField()->text(), kNewPhone) << "filled from the archive when the login screen shows again";
    EXPECT_FALSE(tester->alert()) << "no customer-service alert after a registration";
}

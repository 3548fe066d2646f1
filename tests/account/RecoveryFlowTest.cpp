/*
 * Walks the lost-password flow from the login screen: phone with picture code, then SMS code, then
 * the new password. Each step opens after the server has accepted the one before, and waitFor()
 * hands the test the controller now on top. A token travels along and is replaced once the SMS
 * code is accepted. The other tests stop at step one, with a refusal made locally or by the
 * server.
 */
#include "account/MessageVerifyViewController.h"
#include "account/PicticeVerifyViewController.h"
#include "account/ResetPasswordViewController.h"
#include "core/net/RequestPaths.h"
#include "tests/account/CodeFlowFixture.h"

namespace {

constexpr const char* kRecoveryPictureCode = "VQ26K8";
constexpr const char* kRecoverySmsCode = "246810";

class RecoveryFlow : public vqtest::CodeFlowTest {
protected:
    // Returns null when the top controller isn't a Screen, also after a timeout, which it records
    // without ending the test. Callers therefore assert the result before using it.
    template <class Screen>
    std::shared_ptr<Screen> waitFor(const std::string& name)
    {
        EXPECT_TRUE(loop().runUntil([&] { return tester->topScreenName() == name; })) << name;
        // The waiting overlay of the step before hides after 0.75 s.
        seconds(1);
        tester->pumpUntilIdle();
        return std::dynamic_pointer_cast<Screen>(tester->topController());
    }
};

}

TEST_F(RecoveryFlow, ThreeStepsWithTheirTokensSetANewPassword)
{
    open();
    // Kept for the comparison at the end: recovering another phone number must not alter what the
    // login field shows.
    const std::string phoneBefore = screen->phoneTextField()->text();
    ASSERT_TRUE(tester->tap(vq::kTextLostPassword));
    auto step1 = waitFor<vq::PicticeVerifyViewController>("PicticeVerifyViewController");
    ASSERT_TRUE(step1);
    EXPECT_EQ(tester->navigationTitle(), "忘记密码");
    EXPECT_FALSE(step1->nextButton()->isEnabled());
    ASSERT_TRUE(tester->typeInto(step1->phoneTextField(), kDemoPhone));
    ASSERT_TRUE(tester->typeInto(step1->verifyTextField(), kRecoveryPictureCode));
    EXPECT_TRUE(step1->nextButton()->isEnabled());
    ASSERT_TRUE(tester->tap(step1->nextButton()));

    auto step2 = waitFor<vq::MessageVerifyViewController>("MessageVerifyViewController");
    ASSERT_TRUE(step2);
    // Step two carries the token of step one unchanged, while step three must hold a different
    // one, issued for the checked SMS code.
    EXPECT_FALSE(step1->token().empty());
    EXPECT_EQ(step2->token(), step1->token());
    EXPECT_EQ(step2->phoneNumber(), kDemoPhone);
    EXPECT_EQ(step2->phoneLabel()->text(), std::string(vq::kTextSmsSentTo) + " 138****0000");
    ASSERT_TRUE(tester->tap(step2->resendLabel()));
    // The picture fetch and the step-one request are logged already, so the third entry is the
    // request for the SMS code. The label is read right after it, while the count stands at 59.
    loop().runUntil([&] { return server->requestLog().entries().size() >= 3; });
    tester->pumpUntilIdle();
    EXPECT_EQ(step2->resendLabel()->text(), "重新发送(59)");
    ASSERT_TRUE(tester->typeInto(step2->messageVerifiedTextField(), kRecoverySmsCode));
    ASSERT_TRUE(tester->tap(step2->nextButton()));

    auto step3 = waitFor<vq::ResetPasswordViewController>("ResetPasswordViewController");
    ASSERT_TRUE(step3);
    EXPECT_FALSE(step3->token().empty());
    EXPECT_NE(step3->token(), step1->token());
    ASSERT_TRUE(tester->typeInto(step3->passwordNewTextField(), "newpass1"));
    ASSERT_TRUE(tester->typeInto(step3->confirmPasswordTextField(), "newpass1"));
    ASSERT_TRUE(tester->tap(step3->nextButton()));
    ASSERT_TRUE(loop().runUntil([&] { return tester->topScreenName() == "LoginViewController"; }));
    EXPECT_EQ(screen->phoneTextField()->text(), phoneBefore);
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token()) << "recovery signs no one in";

    // The old password is tried first, and both logins go to the server, so they test the stored
    // password rather than the screen.
    EXPECT_FALSE(login(kDemoPhone, "123456").reply) << "the old password no longer opens";
    EXPECT_TRUE(login(kDemoPhone, "newpass1").reply);
}

TEST_F(RecoveryFlow, APhoneOfTheWrongShapeIsRefusedWithTheFocusOnIt)
{
    open();
    ASSERT_TRUE(tester->tap(vq::kTextLostPassword));
    auto step1 = waitFor<vq::PicticeVerifyViewController>("PicticeVerifyViewController");
    ASSERT_TRUE(step1);
    // Eleven digits like a valid number, so the leading 2 is what gets refused. The handler is
    // called directly and doesn't depend on the button being enabled.
    step1->phoneTextField()->setText("23800000000");
    step1->verifyTextField()->setText(kRecoveryPictureCode);
    step1->nextButtonClick();
    EXPECT_TRUE(showsOverlay(vq::kTextWrongPhone));
    EXPECT_TRUE(step1->phoneTextField()->isFirstResponder());
    for (const auto& entry : server->requestLog().entries())
        EXPECT_EQ(entry.path, vq::kPathPicture) << "only the picture code is fetched";
}

TEST_F(RecoveryFlow, AnUnknownPhoneStaysOnStepOneWithTheServersText)
{
    open();
    ASSERT_TRUE(tester->tap(vq::kTextLostPassword));
    auto step1 = waitFor<vq::PicticeVerifyViewController>("PicticeVerifyViewController");
    ASSERT_TRUE(step1);
    // Well formed, so it passes the local check and it is the server that refuses it.
    step1->phoneTextField()->setText("13912345678");
    step1->verifyTextField()->setText(kRecoveryPictureCode);
    step1->nextButtonClick();
    loop().runUntil([&] { return showsOverlay("该手机号尚未注册"); });
    EXPECT_TRUE(showsOverlay("该手机号尚未注册"));
    EXPECT_EQ(tester->topScreenName(), "PicticeVerifyViewController");
}

TEST(MaskedPhone, ShowsThreeDigitsStarsAndTheLastFour)
{
    // The four digits after 138 become four stars, which keeps the length at eleven.
    EXPECT_EQ(vq::MessageVerifyViewController::maskedPhone("13800001234"), "138****1234");
}

// Phone numbers as parents copy them from elsewhere into the login screen's phone field: grouped
// numbers are read as their digits; anything else is refused whole, with a word.
#include "account/PicticeVerifyViewController.h"
#include "account/RegisterMessageViewController.h"
#include "platform/display/InputTranslator.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/account/CodeFlowFixture.h"
#include "tests/account/LoginScreenFixture.h"
#include "tests/support/EditingKeys.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class PastedPhoneFaults : public vqtest::LoginScreenTest {
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        platform::ui::Pasteboard::generalPasteboard().setBackend({});
        open();
        input = std::make_unique<platform::display::InputTranslator>(
            std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
        ASSERT_TRUE(tester->tap(vq::kTextPhonePlaceholder));
    }

    void TearDown() override
    {
        input.reset();
        platform::ui::Pasteboard::generalPasteboard().setString(std::nullopt);
        LoginScreenTest::TearDown();
    }

    std::unique_ptr<platform::display::InputTranslator> input;
};

TEST_F(PastedPhoneFaults, GroupedNumbersAreReadAsDigitsAndAnythingElseIsRefusedWithAWord)
{
    struct Row {
        std::string pasted;
        std::string field;  // what the phone field holds after the paste into an empty field
        bool refused;       // the wrong-number overlay shows
    };
    const std::vector<Row> rows{
        {"138 0000 0000", "13800000000", false},
        {"138-0000-0000", "13800000000", false},
        {" 13800000000 ", "13800000000", false},
        {"138 0000 0001\n", "13800000001", false},
        {"13800000001\r\n", "13800000001", false},
        {"\t13800000001\t", "13800000001", false},
        {"\v13800000001\f", "13800000001", false},
        {"\u300013800000001", "", true},
        {"\n", "", true},
        {"138 - 0000 - 0000", "13800000000", false},
        {"\uFF11\uFF13\uFF18 0000-0000", "13800000000", false},
        {"138 0000 0000 99", "13800000000", false},
        {"138 0000 abcd", "", true},
        {"+86 138 0000 0000", "", true},
        {"138\u30000000\u30000000", "", true},
        {"138\n0000\n0000", "", true},
        {" ", "", true},
        {"-", "", true},
    };
    for (const auto& row : rows) {
        screen->phoneTextField()->setText("");
        for (const auto& overlay : platform::ui::ProgressHUD::allHUDsForView(tester->window().shared_from_this()))
            overlay->hide(false);
        platform::ui::Pasteboard::generalPasteboard().setString(row.pasted);
        input->key(vqtest::keys::kPaste);
        loop().pump();
        EXPECT_EQ(screen->phoneTextField()->text(), row.field) << row.pasted;
        EXPECT_EQ(showsOverlay(vq::kTextWrongPhone), row.refused) << row.pasted;
    }
    // A grouped number signs in as its digits.
    screen->phoneTextField()->setText("");
    platform::ui::Pasteboard::generalPasteboard().setString("138-0000-0000");
    input->key(vqtest::keys::kPaste);
    loop().pump();
    screen->passwordTextField()->setText("123456");
    screen->loginBtnClick();
    tester->pumpUntilIdle();
    ASSERT_TRUE(loop().runUntil([&] { return rootName() == "TabBarViewController"; })) << rootName();
}

// The first steps of registration and recovery read a line copied whole as its digits too.
class PastedPhoneInCodeFlows : public vqtest::CodeFlowTest {
protected:
    void TearDown() override
    {
        platform::ui::Pasteboard::generalPasteboard().setString(std::nullopt);
        CodeFlowTest::TearDown();
    }

    // Opens the flow from the login screen's link and returns its first step's phone field.
    std::shared_ptr<platform::ui::TextField> openFlow(const std::string& link, const std::string& step)
    {
        open();
        EXPECT_TRUE(tester->tap(link));
        EXPECT_TRUE(loop().runUntil([&] { return tester->topScreenName() == step; })) << step;
        tester->pumpUntilIdle();
        if (auto registration = std::dynamic_pointer_cast<vq::RegisterMessageViewController>(tester->topController()))
            return registration->phoneTextField();
        if (auto recovery = std::dynamic_pointer_cast<vq::PicticeVerifyViewController>(tester->topController()))
            return recovery->phoneTextField();
        return nullptr;
    }
};

TEST_F(PastedPhoneInCodeFlows, ALineCopiedWholeIsReadAsItsDigits)
{
    struct Row {
        const char* link;
        const char* step;
        std::string pasted;
        std::string field;
    };
    const std::vector<Row> rows{
        {vq::kTextRegister, "RegisterMessageViewController", "139 0000 0009\n", "13900000009"},
        {vq::kTextRegister, "RegisterMessageViewController", "\t13900000009\r\n", "13900000009"},
        {vq::kTextLostPassword, "PicticeVerifyViewController", "138 0000 0000\n", "13800000000"},
        {vq::kTextLostPassword, "PicticeVerifyViewController", "\v13800000000\f", "13800000000"},
    };
    platform::ui::Pasteboard::generalPasteboard().setBackend({});
    for (const auto& row : rows) {
        auto field = openFlow(row.link, row.step);
        ASSERT_TRUE(field) << row.step;
        ASSERT_TRUE(tester->tap(field));
        platform::display::InputTranslator input(
            std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
        platform::ui::Pasteboard::generalPasteboard().setString(row.pasted);
        input.key(vqtest::keys::kPaste);
        loop().pump();
        EXPECT_EQ(field->text(), row.field) << row.step << " " << row.pasted;
    }
}

}

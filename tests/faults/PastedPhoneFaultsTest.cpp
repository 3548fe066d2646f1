// Phone numbers as parents copy them from elsewhere into the login screen's phone field: grouped
// numbers are read as their digits; anything else is refused whole, with a word.
#include "platform/display/InputTranslator.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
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

}

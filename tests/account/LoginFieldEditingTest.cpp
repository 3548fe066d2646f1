// The login screen's fields as a parent at the desktop edits them: the paste key, the input
// method's commits, and the caret in the screen's cursor colour.
#include "platform/display/InputTranslator.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/CaretBlink.h"
#include "platform/ui/Pasteboard.h"
#include "tests/account/LoginScreenFixture.h"
#include "tests/support/EditingKeys.h"
#include "kit/ColorHex.h"

#include <cmath>
#include <vector>

namespace {


// Sends keys, pastes and input method text through the InputTranslator into the login window, so
// the field's own editing rules are at work. Each test starts with the phone field focused.
class LoginFieldEditing : public vqtest::LoginScreenTest {
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        // The pasteboard is shared by the whole process. It starts without a backend and empty, so
        // a paste brings only what the test has copied.
        platform::ui::Pasteboard::generalPasteboard().setBackend({});
        platform::ui::Pasteboard::generalPasteboard().setString(std::nullopt);
        open();
        // The translator is bound to the tester's window, so the screen must be open first.
        input = std::make_unique<platform::display::InputTranslator>(
            std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
        ASSERT_TRUE(tester->tap(vq::kTextPhonePlaceholder));
        ASSERT_TRUE(screen->phoneTextField()->isFirstResponder());
    }

    void TearDown() override
    {
        // Let go before the base class drops the tester and the window that the translator was
        // made for.
        input.reset();
        platform::ui::Pasteboard::generalPasteboard().setString(std::nullopt);
        LoginScreenTest::TearDown();
    }

    // Copies and then pastes with the key, as a parent would; the pump lets the field and an
    // overlay react before the test looks.
    void paste(const std::string& copied)
    {
        platform::ui::Pasteboard::generalPasteboard().setString(copied);
        input->key(vqtest::keys::kPaste);
        loop().pump();
    }

    std::unique_ptr<platform::display::InputTranslator> input;
};

TEST_F(LoginFieldEditing, APasteWithAnythingButDigitsIsRefusedWholeAndTheNumberStays)
{
    input->text("13912345678");
    ASSERT_EQ(screen->phoneTextField()->text(), "13912345678");
    // With everything selected, an accepted paste would replace the number. Its staying whole
    // shows that neither the selection nor the paste's digits were touched.
    input->key(vqtest::keys::kSelectAll);
    paste("138 0000 abcd");
    EXPECT_EQ(screen->phoneTextField()->text(), "13912345678");
    EXPECT_TRUE(showsOverlay(vq::kTextWrongPhone));
}

TEST_F(LoginFieldEditing, ALongerPasteOfDigitsIsTakenAndCutToElevenDigits)
{
    // Thirteen digits: the first eleven stay, the closing 99 is dropped, and no warning is shown.
    paste("1380000000099");
    EXPECT_EQ(screen->phoneTextField()->text(), "13800000000");
    EXPECT_FALSE(showsOverlay(vq::kTextWrongPhone));
}

TEST_F(LoginFieldEditing, FullWidthDigitsAreReadAsDigits)
{
    struct Case {
        const char* pasted;
        const char* number;
    };
    const std::vector<Case> cases{
        {"\uFF11\uFF13\uFF18\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10", "13800000000"},
        {"138\uFF10\uFF10\uFF10\uFF100000", "13800000000"},
        {"\uFF11\uFF13\uFF18\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF10\uFF19\uFF19", "13800000000"},
    };
    for (const auto& c : cases) {
        screen->phoneTextField()->setText("");
        paste(c.pasted);
        EXPECT_EQ(screen->phoneTextField()->text(), c.number) << c.pasted;
        EXPECT_FALSE(showsOverlay(vq::kTextWrongPhone)) << c.pasted;
    }
    // Full-width letters and blanks are still no digits.
    for (const char* refused : {"\uFF11\uFF13\uFF41", "138\u3000"}) {
        // Starting from an empty field, an empty result shows that not even the valid digits at
        // the front, 13 or 138, were taken over.
        screen->phoneTextField()->setText("");
        paste(refused);
        EXPECT_EQ(screen->phoneTextField()->text(), "") << refused;
        EXPECT_TRUE(showsOverlay(vq::kTextWrongPhone)) << refused;
    }
}

TEST_F(LoginFieldEditing, AnInputMethodsCommitIsCutToElevenDigitsToo)
{
    input->text("1380000");
    // Text still being composed is only marked in the field. The commit on the next line replaces
    // it rather than adding to it.
    input->composition("00009");
    input->text("00009999");
    // The seven typed digits and the eight committed ones make fifteen; the cut leaves 1380000 and
    // the first four zeros of the commit.
    EXPECT_EQ(screen->phoneTextField()->text(), "13800000000");
    EXPECT_FALSE(screen->phoneTextField()->markedTextRange());
}

TEST_F(LoginFieldEditing, TheFocusedFieldShowsItsCaretInTheCursorColour)
{
    // The caret is found by its colour alone, so this must be the cursor colour that the login
    // screen sets.
    const auto cursor = *vq::colorWithHexString("#7faf7c");
    auto& field = *screen->phoneTextField();
    // Draws the field at scale 2 and counts the pixels in the cursor colour. The tolerance of
    // 0.006 is about one and a half steps of an 8-bit channel, enough for rounding but not for a
    // neighbouring shade.
    const auto caretPixels = [&] {
        // The field alone: where the screen puts it while the keyboard is up is not this test's subject.
        const auto image = platform::ViewRenderer::render(field, 2);
        int found = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                const auto pixel = image->pixel(x, y);
                found += std::abs(pixel.red - cursor.red) < 0.006 && std::abs(pixel.green - cursor.green) < 0.006
                    && std::abs(pixel.blue - cursor.blue) < 0.006;
            }
        return found;
    };
    const int shown = caretPixels();
    // Two points at scale 2 are four pixels across, so more than 80 pixels means a caret over 20
    // pixel rows high.
    EXPECT_GT(shown, 2 * 2 * 20) << "a caret two points wide and a line high";
    // One interval hides the caret and the next brings it back. Comparing with the first count
    // makes other pixels of the same colour cancel out.
    seconds(platform::ui::caretblink::kInterval);
    EXPECT_LT(caretPixels(), shown) << "it blinks";
    seconds(platform::ui::caretblink::kInterval);
    EXPECT_EQ(caretPixels(), shown);
}

}

namespace {

// The explanation of a re-login comes up each time the screen comes back into view, whatever field
// the parent was typing in: keys typed at the alert leave the number as it was, and once it is
// closed the field takes them again.
TEST_F(LoginFieldEditing, DigitsTypedAtTheReloginAlertLeaveTheNumberAsItWas)
{
    input->text("138");
    screen->setLoginType(2);
    auto cover = platform::ui::ViewController::make();
    // Covering the screen and uncovering it again makes it come back into view, which is when the
    // alert for login type 2 is raised.
    ASSERT_TRUE(screen->present(cover, false));
    cover->dismiss(false);
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->alert());
    ASSERT_EQ(tester->alert()->message, vq::kTextSignedInElsewhere);

    input->text("0000");
    input->key(vqtest::keys::kBackspace);
    // Neither the zeros nor the backspace reached the field: the first would have lengthened the
    // number, the second shortened it.
    EXPECT_EQ(screen->phoneTextField()->text(), "138");
    ASSERT_TRUE(tester->tapAlertButton(vq::kTextOk));
    tester->pumpUntilIdle();
    EXPECT_FALSE(tester->alert());
    // Eight more digits complete 138 to eleven, which shows that the field has its focus back
    // without another tap.
    input->text("00000000");
    EXPECT_EQ(screen->phoneTextField()->text(), "13800000000");
}

}

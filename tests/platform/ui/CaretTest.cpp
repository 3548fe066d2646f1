// Where typing goes, as a parent sees it: the focused input painted to pixels shows a caret in
// its tint colour that blinks on the clock, and its selection's background.
#include "platform/graphics/TextMeasure.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/CaretBlink.h"
#include "tests/platform/display/DesktopInputFixture.h"
#include "tests/support/EditingKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace platform;
using namespace platform::ui;

namespace {

const Color kCursorGreen = Color::rgb(0x7f / 255.0, 0xaf / 255.0, 0x7c / 255.0);
// Pixels per point: positions in the tests are in points and are multiplied by this to reach a
// pixel in the rendered picture.
constexpr double kScale = 2;

// Each channel may differ by 3 steps of 255, which absorbs rounding in the painting; alpha is not
// compared.
bool sameColour(const Color& a, const Color& b, double tolerance = 3 / 255.0)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance && std::abs(a.blue - b.blue) <= tolerance;
}

// The tint at a quarter over white: the selection's background.
Color highlightOverWhite(const Color& tint)
{
    // For example, the cursor green's red of about 0.498 gives 0.75 + 0.125 = 0.875. The formula
    // holds only on a white background.
    return Color::rgb(0.75 + 0.25 * tint.red, 0.75 + 0.25 * tint.green, 0.75 + 0.25 * tint.blue);
}

// Paints the root white, which the expected highlight colour is computed against, and gives the
// tests a way to search the rendered window for a colour.
class Caret : public vqtest::DesktopInputTest {
protected:
    void SetUp() override
    {
        DesktopInputTest::SetUp();
        root->setBackgroundColor(Color::white());
    }

    // Pixels of the colour inside the view's frame (window points), and the leftmost column
    // (in points) holding one.
    struct Found {
        int pixels = 0;
        // Stays empty when no pixel matches, so tests assert on it before reading the position.
        std::optional<double> leftmost;
    };

    // Each call renders the whole window afresh, so it sees the caret phase of that moment. A
    // field at (10, 100) sized 300 by 40 is searched over pixel columns 20 to 619 and rows 200 to
    // 279. Dividing by the scale as a double keeps half points.
    Found find(const View& view, const Color& colour)
    {
        const auto image = ViewRenderer::render(*window, kScale);
        const Rect frame = view.convertRect(view.bounds(), nullptr);
        Found found;
        for (int y = static_cast<int>(frame.minY() * kScale); y < static_cast<int>(frame.maxY() * kScale); ++y)
            for (int x = static_cast<int>(frame.minX() * kScale); x < static_cast<int>(frame.maxX() * kScale); ++x)
                if (sameColour(image->pixel(x, y), colour)) {
                    ++found.pixels;
                    if (!found.leftmost || x / kScale < *found.leftmost)
                        found.leftmost = x / kScale;
                }
        return found;
    }
};

TEST_F(Caret, AFocusedFieldShowsACaretInItsTintThatBlinksWithTheClock)
{
    auto field = addField({10, 100, 300, 40});
    field->setTintColor(kCursorGreen);
    EXPECT_EQ(find(*field, kCursorGreen).pixels, 0) << "no caret before the field has focus";
    click({50, 120});
    ASSERT_TRUE(field->isFirstResponder());

    // A caret two points wide, a line of the font high, at the start of the empty field.
    Found shown = find(*field, kCursorGreen);
    const double lineHeight = field->font().lineHeight();
    // The caret is 4 pixels wide at this scale; with a line height of 20 points it would cover 4 *
    // 40 = 160 pixels, and nine tenths of that, 144, is enough, which allows for blended edges.
    EXPECT_GE(shown.pixels, static_cast<int>(2 * kScale * std::floor(lineHeight * kScale) * 0.9));
    ASSERT_TRUE(shown.leftmost);
    EXPECT_NEAR(*shown.leftmost, 10, 1);

    // The counts are taken before the clock moves, so the comparison below covers exactly the two
    // changes of phase.
    const int requests = field->displayRequests();
    const int rootRequests = root->displayRequests();
    clock->advance(caretblink::kInterval);
    EXPECT_EQ(find(*field, kCursorGreen).pixels, 0) << "hidden for the second half of the beat";
    clock->advance(caretblink::kInterval);
    EXPECT_EQ(find(*field, kCursorGreen).pixels, shown.pixels) << "and back";
    EXPECT_EQ(field->displayRequests(), requests + 2) << "each change of phase repaints the field";
    EXPECT_EQ(root->displayRequests(), rootRequests) << "and nothing else";

    // Typing moves it behind the typed text and shows it at once, whatever the phase.
    clock->advance(caretblink::kInterval);
    // The clock has just moved into the hidden phase, so a caret found now proves that typing
    // restarted the beat.
    input->text("12");
    shown = find(*field, kCursorGreen);
    ASSERT_TRUE(shown.leftmost);
    EXPECT_NEAR(*shown.leftmost, 10 + TextMeasure::size("12", field->font()).width, 1);
    input->key(vqtest::keys::kHome);
    // Nine tenths of the interval is just short of the next change of phase, so the caret must
    // still show.
    clock->advance(caretblink::kInterval * 0.9);
    shown = find(*field, kCursorGreen);
    ASSERT_TRUE(shown.leftmost) << "a moved caret shows for a whole half beat";
    EXPECT_NEAR(*shown.leftmost, 10, 1);

    // Without focus there is no caret and no beat.
    window->endEditing(true);
    // Read after focus is gone, so a repaint caused by losing it is not counted. A beat still
    // running would add to the count over the ten intervals.
    const int resigned = field->displayRequests();
    clock->advance(10 * caretblink::kInterval);
    EXPECT_EQ(find(*field, kCursorGreen).pixels, 0);
    EXPECT_EQ(field->displayRequests(), resigned);
}

TEST_F(Caret, TheCaretStaysInsideAFieldTypedPastItsWidth)
{
    auto field = addField({10, 100, 120, 40});
    field->setTintColor(kCursorGreen);
    click({50, 120});
    // Forty digits are far wider than the field's 120 points, so a line that did not move would
    // put the caret outside.
    input->text("1234567890123456789012345678901234567890");
    const Found shown = find(*field, kCursorGreen);
    ASSERT_TRUE(shown.leftmost) << "the line moved left to keep the caret in sight";
    // The field ends at 130, so the caret's left edge must lie above 120 and at most at 128, where
    // its two points of width still fit.
    EXPECT_GT(*shown.leftmost, 10 + 120 - 10);
    EXPECT_LE(*shown.leftmost, 10 + 120 - 2);
}

TEST_F(Caret, ASecureFieldsCaretFollowsItsDots)
{
    auto field = addField({10, 100, 300, 40});
    field->setSecureTextEntry(true);
    field->setTintColor(kCursorGreen);
    click({50, 120});
    input->text("秘密ab");
    const Found shown = find(*field, kCursorGreen);
    ASSERT_TRUE(shown.leftmost);
    // Four characters are typed, so the caret stands after four bullets; measuring the typed text
    // would give a different place, as its glyphs have other widths.
    EXPECT_NEAR(*shown.leftmost, 10 + TextMeasure::size("\u2022\u2022\u2022\u2022", field->font()).width, 1);
}

TEST_F(Caret, ASelectionIsHighlightedInsteadOfTheCaret)
{
    auto field = addField({10, 100, 300, 40});
    click({50, 120});
    input->text("hello world");
    const Color highlight = highlightOverWhite(field->tintColor());
    // Finding none of the colour beforehand shows that the pixels counted later come from the
    // selection.
    EXPECT_EQ(find(*field, highlight).pixels, 0);
    input->key(vqtest::keys::kSelectAll);
    // The text's box in pixels is its width times the line height times the scale squared; three
    // tenths of it must show the highlight, since glyphs cover part.
    const double textWidth = TextMeasure::size("hello world", field->font()).width;
    // The background shows between the glyphs: a good part of the text's box.
    EXPECT_GT(find(*field, highlight).pixels, static_cast<int>(textWidth * field->font().lineHeight() * kScale * kScale * 0.3));
    EXPECT_EQ(find(*field, field->tintColor()).pixels, 0) << "no caret over a selection";
    // The right arrow collapses the selection, and its background has to go with it.
    input->key(vqtest::keys::kRight);
    EXPECT_EQ(find(*field, highlight).pixels, 0);
}

TEST_F(Caret, ATextViewShowsItsCaretOnTheLineTypedAndItsSelectionOnEveryLine)
{
    auto text = TextView::make({10, 100, 200, 200});
    text->setTintColor(kCursorGreen);
    root->addSubview(text);
    click({50, 150});
    ASSERT_TRUE(text->isFirstResponder());
    Found shown = find(*text, kCursorGreen);
    ASSERT_TRUE(shown.leftmost);
    EXPECT_NEAR(*shown.leftmost, 10 + text->textContainerInset().left, 1);

    input->text("first line");
    // The line break starts a new line, so the expected caret position below counts only the width
    // of the second word and not the first line's.
    text->returnKey();
    input->text("second");
    shown = find(*text, kCursorGreen);
    ASSERT_TRUE(shown.leftmost);
    EXPECT_NEAR(*shown.leftmost, 10 + text->textContainerInset().left + TextMeasure::size("second", text->font()).width, 1);

    input->key(vqtest::keys::kSelectAll);
    const Color highlight = highlightOverWhite(kCursorGreen);
    const double lineHeight = text->font().lineHeight();
    const double top = 100 + text->textContainerInset().top;
    // Highlight in both lines' bands.
    auto bandHas = [&](double y) {
        // One row of pixels is scanned between 15 and 200 points across, and a single match is
        // enough, because glyphs may interrupt the background.
        const auto picture = ViewRenderer::render(*window, kScale);
        for (int x = static_cast<int>(15 * kScale); x < static_cast<int>(200 * kScale); ++x)
            if (sameColour(picture->pixel(x, static_cast<int>(y * kScale)), highlight))
                return true;
        return false;
    };
    // The two heights lie 15 percent down the first line and 15 percent down the second, so a
    // highlight on one line alone fails.
    EXPECT_TRUE(bandHas(top + lineHeight * 0.15));
    EXPECT_TRUE(bandHas(top + lineHeight * 1.15));
    EXPECT_EQ(find(*text, kCursorGreen).pixels, 0);
}

// The selection stands out from what the field lies on, whatever the tint: a green cursor on the
// login screen's green, a tint the colour of the screen, a dark screen.
struct SelectionRow {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // characters GoogleTest accepts there.
    const char* name;
    Color background;
    Color tint;
};

// Lets GoogleTest print a row by its name in messages instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const SelectionRow& row)
{
    return out << row.name;
}

class SelectionOnBackgrounds : public Caret, public ::testing::WithParamInterface<SelectionRow> {};

// Relative luminance: each sRGB channel is made linear, then weighted by how bright the eye finds
// it. White gives 1, black 0, and the dark row's grey of 0.2 about 0.033.
double luminance(const Color& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

TEST_P(SelectionOnBackgrounds, TheHighlightStandsOut)
{
    const auto& row = GetParam();
    root->setBackgroundColor(row.background);
    auto field = addField({10, 100, 300, 40});
    field->setTintColor(row.tint);
    click({50, 120});
    // Spaces: what lies under the highlight is the background alone.
    input->text("            ");
    input->key(vqtest::keys::kSelectAll);
    const double width = TextMeasure::size("            ", field->font()).width;
    const auto image = ViewRenderer::render(*window, kScale);
    const double behind = luminance(row.background);
    int standing = 0, pixels = 0;
    // The sample is a band 10 points high through the middle of the field, kept two points inside
    // each end of the spaces so that the highlight's edges do not count.
    for (int y = static_cast<int>(115 * kScale); y < static_cast<int>(125 * kScale); ++y)
        for (int x = static_cast<int>(12 * kScale); x < static_cast<int>((8 + width) * kScale); ++x, ++pixels) {
            const double shown = luminance(image->pixel(x, y));
            // A pixel counts when its contrast ratio with the background reaches 1.15, lighter or
            // darker. Over the dark grey, a lighter one needs a luminance of about 0.046. The 0.05
            // also keeps the divisor above zero.
            standing += (std::max(shown, behind) + 0.05) / (std::min(shown, behind) + 0.05) >= 1.15;
        }
    // Nine tenths of the sample must stand out. An empty sample fails too, as 0 is not greater
    // than 0.
    EXPECT_GT(standing, pixels * 0.9) << standing << " of " << pixels;
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, SelectionOnBackgrounds, ::testing::Values(
    SelectionRow{"White", Color::white(), kCursorGreen},
    SelectionRow{"TheLoginGreen", Color::rgb(0x9d / 255.0, 0xbf / 255.0, 0x9a / 255.0), kCursorGreen},
    SelectionRow{"TheTintsOwnColour", Color::rgb(0, 0.48, 1), Color::rgb(0, 0.48, 1)},
    SelectionRow{"Dark", Color::gray(0.2), kCursorGreen}),
    [](const ::testing::TestParamInfo<SelectionRow>& row) { return std::string(row.param.name); });

}

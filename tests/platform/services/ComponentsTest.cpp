/*
 * Drives interface components as a user would, by typing, tapping and letting time pass, and
 * checks the state they end in. Time comes from the fixture's clock, which the tests advance by
 * hand, so animations are checked at exact moments without waiting. TouchDriver sends taps to a
 * window in window coordinates, which is why points and views in it are converted first. Where
 * only the drawn result counts, as with the menu's readability, the window is rendered and a pixel
 * is read.
 */
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/ControlSignals.h"
#include "platform/ui/FireworksButton.h"
#include "platform/ui/PieChartView.h"
#include "platform/ui/PopMenu.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/Window.h"
#include "tests/support/MainLoopFixture.h"

#include <cmath>
#include <numbers>

using namespace platform;
using namespace platform::ui;

namespace {

using ComponentsTest = vqtest::MainLoopTest;

TEST_F(ComponentsTest, TypingInSeveralFieldsDrivesTheButtonsEnabledState)
{
    auto phone = TextField::make(Rect{0, 0, 200, 40});
    auto password = TextField::make(Rect{0, 50, 200, 40});
    auto login = Button::make(Rect{0, 100, 200, 40});
    phone->setText("1380000");
    // Joins the latest text of both fields, in the order given: texts[0] is the phone, texts[1]
    // the password. The button is on only with exactly 11 bytes of phone and a password that isn't
    // empty.
    auto filled = Signal<std::string>::combineLatest({textSignal(phone), textSignal(password)})
                      .map([](const std::vector<std::string>& texts) { return texts[0].size() == 11 && !texts[1].empty(); });
    bindEnabled(login, filled);
    // Checked before any typing, so the binding must already have applied the current texts: seven
    // digits and no password.
    EXPECT_FALSE(login->isEnabled());

    phone->insertText("0000");
    EXPECT_EQ(phone->text(), "13800000000");
    EXPECT_FALSE(login->isEnabled()) << "no password yet";
    password->insertText("a");
    EXPECT_TRUE(login->isEnabled());
    // Leaves ten digits, so the state has to go back to disabled as well as forward to enabled.
    phone->deleteBackward();
    EXPECT_FALSE(login->isEnabled());
    phone->insertText("1");
    EXPECT_TRUE(login->isEnabled());
    password->deleteBackward();
    EXPECT_FALSE(login->isEnabled());

    // The binding does not keep the button.
    std::weak_ptr<Button> gone = login;
    // Drops the test's own reference; the weak pointer would stay alive if the binding held
    // another. The text typed afterwards sends a new value through the binding while the button is
    // gone.
    login.reset();
    EXPECT_TRUE(gone.expired());
    password->insertText("b");
}

TEST_F(ComponentsTest, ATapOnALinkReportsThatLinkAndATapBesideItNothing)
{
    auto window = Window::make();
    window->setHidden(false);
    auto label = AttributedLabel::make(Rect{10, 100, 355, 30});
    window->addSubview(label);
    label->setText("电话 13800000000 或 www");
    // The range counts characters, not UTF-8 bytes: two Chinese characters and a space come first,
    // so the number starts at 3 and is 11 long. The whole text has 20 characters, so a range
    // starting at 20 is refused.
    ASSERT_TRUE(label->addLink("13800000000", Range{3, 11}));
    EXPECT_FALSE(label->addLink("x", Range{20, 5})) << "past the end";
    ASSERT_TRUE(label->attributedText());
    ASSERT_EQ(label->attributedText()->runs.size(), 1u);
    EXPECT_EQ(label->attributedText()->runs[0].color, label->linkColor());

    std::vector<std::string> tapped;
    label->setLinkTapHandler([&](const AttributedLabel::Link& link) { tapped.push_back(link.value); });
    const Rect text = label->textRect();
    // The link sits after "电话 ": in the first half of the line; the start of the line is no link.
    std::optional<Point> onLink;
    // Walks along the middle of the line in steps of 2 points, because the glyph widths depend on
    // the font. The first hit may lie right on the link's edge, so the point used for the tap is
    // moved 4 points further in.
    for (double x = text.minX(); x < text.maxX(); x += 2) {
        if (label->linkAtPoint({x, text.midY()})) {
            onLink = Point{x + 4, text.midY()};
            break;
        }
    }
    ASSERT_TRUE(onLink);
    EXPECT_FALSE(label->linkAtPoint({text.minX() + 2, text.midY()}));

    TouchDriver finger(window);
    // Converting to nullptr gives window coordinates, the ones the finger taps in.
    finger.tap(label->convertPoint(*onLink, nullptr));
    EXPECT_EQ(tapped, std::vector<std::string>{"13800000000"});
    // Puts a second between the two taps, so they stand as separate ones.
    clock->advance(1);
    finger.tap(label->convertPoint({text.minX() + 2, text.midY()}, nullptr));
    EXPECT_EQ(tapped.size(), 1u);

    label->setText("没有链接");
    // Links are ranges of the old text, so setting a new text has to drop them.
    EXPECT_TRUE(label->links().empty());
}

TEST_F(ComponentsTest, ALinkIsFoundWhereAJustifiedLabelDrawsIt)
{
    // The first line holds two short words, stretched to the full width; the long word wraps.
    auto label = AttributedLabel::make(Rect{0, 0, 200, 100});
    label->setNumberOfLines(0);
    // Justifying widens the gap between "aa" and "bb" until "bb" touches the right edge. A search
    // that used the unstretched positions would find nothing 3 points from that edge.
    label->setTextAlignment(TextAlignment::Justified);
    label->setText("aa bb " + std::string(20, 'c'));
    ASSERT_TRUE(label->addLink("bb", Range{3, 2}));
    const Rect text = label->textRect();
    const auto link = label->linkAtPoint({text.maxX() - 3, text.minY() + 6});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->value, "bb");
    // The left end of the same line belongs to "aa", so a hit there would mean the link's area is
    // too wide.
    EXPECT_FALSE(label->linkAtPoint({text.minX() + 3, text.minY() + 6}));
}

TEST_F(ComponentsTest, RingSlicesShareTheCircleAndOpenTogether)
{
    auto chart = PieChartView::make(Rect{0, 0, 150, 150});
    chart->setHoleRadiusRatio(0.3);
    // The values add up to 4, so the full sweeps are 3/4, 0 and 1/4 of the circle: 1.5π, 0 and
    // 0.5π. The zero slice still gets an arc, which keeps the arcs' indexes equal to the slices'.
    chart->setSlices({{"", 3, Color::hex("#48c7ae")}, {"", 0, Color::hex("#e9e9e9")}, {"", 1, Color::hex("#c1dc0e")}});
    auto arcs = chart->arcs();
    ASSERT_EQ(arcs.size(), 3u);
    // No time has passed yet, so the first arc has no sweep.
    EXPECT_DOUBLE_EQ(arcs[0].end, arcs[0].start);
    clock->advance(PieChartView::kAnimationDuration / 2);
    arcs = chart->arcs();
    // Halfway through, the first slice has half of its final 1.5π.
    EXPECT_NEAR(arcs[0].end - arcs[0].start, 0.75 * std::numbers::pi, 1e-5);
    // Brings the time to one and a half durations; the angles must stop at their full values and
    // not run on.
    clock->advance(PieChartView::kAnimationDuration);
    arcs = chart->arcs();
    EXPECT_NEAR(arcs[0].end, 1.5 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(arcs[1].end - arcs[1].start, 0, 1e-9);
    EXPECT_NEAR(arcs[2].start, 1.5 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(arcs[2].end, 2 * std::numbers::pi, 1e-9);
}

// WCAG's contrast ratio of two colours as seen (alpha ignored).
double contrast(Color a, Color b)
{
    auto luminance = [](Color c) {
        // Undoes the sRGB transfer curve, since luminance is a weighted sum of linear light; small
        // values use the curve's straight part.
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
    };
    const double la = luminance(a), lb = luminance(b);
    // Dividing the lighter by the darker makes the order of the arguments irrelevant. Black and
    // white give 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ComponentsTest, PopMenuTitlesStayReadableOverALightPage)
{
    auto window = Window::make();
    // White is the hardest page for white titles: without darkening by the menu the contrast would
    // be 1.
    window->setBackgroundColor(Color::white());
    window->setHidden(false);
    auto menu = PopMenu::make({{"拍照", Image::solid(Color::white(), {40, 40}), Color::clear(), 1},
                               {"相册", Image::solid(Color::white(), {40, 40}), Color::clear(), 2}});
    menu->setPerRowItemCount(2);
    menu->showMenuAtView(window);
    // Lets the opening animation finish, then runs the loop and the layout, so the picture shows
    // the menu in its final state.
    clock->advance(PopMenu::kAnimationDuration);
    loop().runUntilIdle();
    window->layoutIfNeeded();
    const auto shot = ViewRenderer::render(*window);
    ASSERT_TRUE(shot);
    // Title rectangles are in points and the picture in pixels, so both coordinates are multiplied
    // by this factor before a pixel is read.
    const double scale = shot->pixelWidth() / window->bounds().width();
    for (const auto& button : menu->itemButtons()) {
        const Rect title = button->titleLabel()->convertRect(button->titleLabel()->bounds(), nullptr);
        ASSERT_GT(title.width(), 0);
        // Beside the glyphs, inside the title's line: what the white text stands out from.
        const Color behind = shot->pixel(int((title.minX() + 4) * scale), int(title.midY() * scale));
        // 4.5 is WCAG's AA minimum for normal text. For white text it means a background luminance
        // of at most 1.05 / 4.5 − 0.05, about 0.18.
        EXPECT_GE(contrast(button->titleLabel()->textColor(), behind), 4.5) << button->currentTitle();
    }
}

TEST_F(ComponentsTest, PopMenuReportsTheTappedItemAndABackgroundTapOnlyCloses)
{
    auto window = Window::make();
    window->setHidden(false);
    auto icon = Image::solid(Color::white(), {40, 40});
    std::vector<long> chosen;
    auto menu = PopMenu::make({{"拍照", icon, Color::clear(), 1}, {"相册", icon, Color::clear(), 2}});
    menu->setPerRowItemCount(2);
    // Records the index given in the item, not the button's position: the second button is at
    // position 1 but must report 2.
    menu->setDidSelectItem([&](const PopMenu::Item& item) { chosen.push_back(item.index); });
    menu->showMenuAtView(window);
    EXPECT_EQ(menu->frame(), window->bounds());
    ASSERT_EQ(menu->itemButtons().size(), 2u);
    // With two items per row both share a row, so their tops agree.
    EXPECT_DOUBLE_EQ(menu->itemButtons()[0].get()->frame().minY(), menu->itemButtons()[1]->frame().minY());
    // Icon above, whole title below it, both centred on the item.
    for (const auto& button : menu->itemButtons()) {
        // The frames of the icon and the title are read next, so pending layout has to run first.
        button->layoutIfNeeded();
        const Rect image = button->imageView()->frame(), title = button->titleLabel()->frame();
        EXPECT_GE(title.width(), TextMeasure::size(button->currentTitle(), button->titleLabel()->font()).width);
        EXPECT_GE(title.minY(), image.maxY());
        EXPECT_DOUBLE_EQ(title.midX(), button->bounds().midX());
        EXPECT_DOUBLE_EQ(image.midX(), button->bounds().midX());
    }

    TouchDriver finger(window);
    finger.tap(*menu->itemButtons()[1]);
    EXPECT_EQ(chosen, std::vector<long>{2});
    // The choice is reported at the tap, but the menu leaves its parent only once the closing
    // animation is over.
    clock->advance(PopMenu::kAnimationDuration);
    EXPECT_EQ(menu->superview(), nullptr);

    // Shows the same menu object again, which must work after it has been removed. This tap lands
    // beside the items, so it closes the menu and adds nothing to the list.
    menu->showMenuAtView(window);
    clock->advance(1);
    finger.tap(Point{20, 80});
    clock->advance(PopMenu::kAnimationDuration);
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(ComponentsTest, FireworksBurstLeavesWhenItsTimeIsUp)
{
    auto button = FireworksButton::make(Rect{0, 0, 40, 40});
    // Called before an image is set, so there is nothing to draw and no particles may be made.
    button->popOutsideWithDuration(0.5);
    EXPECT_TRUE(button->particles().empty()) << "no particle image, no burst";
    button->setParticleImage(Image::solid(Color::rgb(1, 0, 0), {100, 100}));
    button->setParticleScale(0.1);
    button->setParticleScaleRange(0.2);
    button->popOutsideWithDuration(0.5);
    EXPECT_EQ(button->particles().size(), std::size_t(FireworksButton::kParticleCount));
    // Advances by exactly the burst's duration: the particles must be gone at that moment, not at
    // some later tick.
    clock->advance(0.5);
    EXPECT_TRUE(button->particles().empty());
}

}

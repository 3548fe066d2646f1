/*
 * Builds and places the controls that the account flow's screens put together. Factories hand back
 * a styled control, setters switch a control between its two states, and frame functions turn a
 * row index into a rectangle. Nothing here keeps state. The fields, buttons and labels come back
 * without a frame, so a screen creates them first and then calls the layout functions with its
 * current bounds.
 */
#include "account/FlowParts.h"

#include "account/Keys.h"
#include "account/TimerHelper.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/ColorHex.h"

namespace vq::flowparts {

namespace {

constexpr const char* kBackImage = "nav_icon_back_default";
constexpr double kRowSpacing = 14;
constexpr double kPictureCodeWidth = 100;
constexpr double kResendWidth = 110;

platform::Color hex(const char* text)
{
    // Text that yields no colour gives a clear one, so a mistyped constant shows as a missing
    // background or border instead of failing.
    return colorWithHexString(text).value_or(platform::Color::clear());
}

}

std::shared_ptr<platform::ui::View> makeRoot()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(hex("#f2f2f2"));
    return root;
}

std::shared_ptr<platform::ui::TextField> makeField(const std::string& placeholder, bool secure)
{
    auto field = platform::ui::TextField::make();
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(secure);
    field->setBackgroundColor(platform::Color::white());
    field->setCornerRadius(5);
    field->setBorderWidth(1);
    field->setBorderColor(hex("#dcdcdc"));
    field->setFont(platform::Font::systemFont(15));
    field->setTextColor(hex("#333333"));
    // An empty 12-point left view keeps the text off the border; the Always mode below keeps it
    // there during editing too.
    auto margin = platform::ui::View::make(platform::Rect{0, 0, 12, kRowHeight});
    field->setLeftView(margin);
    field->setLeftViewMode(platform::ui::TextField::ViewMode::Always);
    return field;
}

std::shared_ptr<platform::ui::Button> makeNextButton(const std::string& title)
{
    auto button = platform::ui::Button::make();
    button->setTitle(title);
    button->setTitleColor(platform::Color::white());
    button->setCornerRadius(5);
    // Goes through the shared setter so that the enabled flag and the colour start out matching.
    setNextEnabled(*button, false);
    return button;
}

void setNextEnabled(platform::ui::Button& button, bool enabled)
{
    button.setEnabled(enabled);
    button.setBackgroundColor(hex(enabled ? "#9dbf9a" : "c9c9c9"));
}

std::shared_ptr<platform::ui::Label> makeResendLabel()
{
    auto label = platform::ui::Label::make(TimerHelper::kIdleText, platform::Font::systemFont(14));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::white());
    label->setCornerRadius(5);
    setResendTappable(*label, false);
    return label;
}

void setResendTappable(platform::ui::Label& label, bool tappable)
{
    // Flag and colour change together here; setting one of them elsewhere would leave a label that
    // looks tappable but ignores taps, or the reverse.
    label.setUserInteractionEnabled(tappable);
    label.setBackgroundColor(hex(tappable ? TimerHelper::kIdleColor : TimerHelper::kCountingColor));
}

std::shared_ptr<platform::ui::TextField> makePhoneField()
{
    auto field = makeField(kTextPhonePlaceholder);
    field->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    return field;
}

std::shared_ptr<platform::ui::ImageView> makePictureCodeView()
{
    auto imageView = platform::ui::ImageView::make();
    imageView->setBackgroundColor(platform::Color::white());
    return imageView;
}

std::shared_ptr<platform::ui::Label> makeReloadLabel()
{
    auto label = platform::ui::Label::make(kTextReloadPicture, platform::Font::systemFont(11));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::hex("#e05a5a"));
    label->setBackgroundColor(platform::Color::white());
    return label;
}

void onPictureCodeTap(const std::shared_ptr<platform::ui::ImageView>& picture,
                      const std::shared_ptr<platform::ui::Label>& reloadLabel, const std::function<void()>& reload)
{
    // Hidden until the screen shows it after a failed load. The label lies on the picture's frame,
    // so both views get their own copy of `reload`.
    reloadLabel->setHidden(true);
    onTap(picture, reload);
    onTap(reloadLabel, reload);
}

std::shared_ptr<platform::ui::BarButtonItem> closeItem(std::function<void()> action)
{
    return itemWithTitle(std::nullopt, std::string(kBackImage), std::string(kBackImage), std::move(action));
}

void closeFlow(platform::ui::ViewController& screen)
{
    // Editing ends first, whether or not there is a navigation controller to dismiss.
    screen.view()->endEditing(true);
    if (auto navigation = screen.navigationController())
        navigation->dismiss(true);
}

void onTap(const std::shared_ptr<platform::ui::View>& view, std::function<void()> action)
{
    // A label or picture may have touches switched off, and the recognizer would then get none.
    view->setUserInteractionEnabled(true);
    // The recognizer keeps the action, and a second call adds another recognizer beside the first.
    // Wire a view once, and let the action hold its screen weakly.
    view->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([action = std::move(action)](platform::ui::GestureRecognizer&) {
        action();
    }));
}

platform::Rect rowFrame(const platform::Rect& bounds, int index, double trailing)
{
    // Rows count from 0 and lie 44 + 14 = 58 points apart. In bounds 375 wide, row 1 starts at x
    // 20, y 84 + 58 = 142 and is 335 wide; `trailing` shortens it from the right.
    const double width = bounds.width() - 2 * kSideMargin;
    return {kSideMargin, kTopOffset + index * (kRowHeight + kRowSpacing), width - trailing, kRowHeight};
}

platform::Rect trailingFrame(const platform::Rect& bounds, int index, double width)
{
    // Measured from the full row, so the right edges line up: 110 wide in 375 points gives x 355 -
    // 110 = 245.
    const auto row = rowFrame(bounds, index);
    return {row.maxX() - width, row.y(), width, kRowHeight};
}

void layoutPictureCodeRow(const platform::Rect& bounds, int index, platform::ui::TextField& field,
                          platform::ui::ImageView& picture, platform::ui::Label& reloadLabel)
{
    // The extra 10 is the gap before the picture: at 375 points the field ends at 245 and the
    // picture starts at 255.
    field.setFrame(rowFrame(bounds, index, kPictureCodeWidth + 10));
    picture.setFrame(trailingFrame(bounds, index, kPictureCodeWidth));
    reloadLabel.setFrame(trailingFrame(bounds, index, kPictureCodeWidth));
}

void layoutResendRow(const platform::Rect& bounds, int index, platform::ui::TextField& field, platform::ui::Label& resendLabel)
{
    // The same split with a wider label: at 375 points the field ends at 235 and the label starts
    // at 245.
    field.setFrame(rowFrame(bounds, index, kResendWidth + 10));
    resendLabel.setFrame(trailingFrame(bounds, index, kResendWidth));
}

}

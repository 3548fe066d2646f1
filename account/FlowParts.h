#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace vq {

// The look the registration, recovery and password screens share.
namespace flowparts {

inline constexpr double kRowHeight = 44;
inline constexpr double kSideMargin = 20;
inline constexpr double kTopOffset = 84;

std::shared_ptr<platform::ui::View> makeRoot();
std::shared_ptr<platform::ui::TextField> makeField(const std::string& placeholder, bool secure = false);
// Corner radius 5, disabled on "c9c9c9".
std::shared_ptr<platform::ui::Button> makeNextButton(const std::string& title);
// Enabled on "#9dbf9a", disabled on "c9c9c9".
void setNextEnabled(platform::ui::Button& button, bool enabled);
// "获取验证码" on grey, not tappable until a rule says so.
std::shared_ptr<platform::ui::Label> makeResendLabel();
// Tappable on "#9dbf9a", else not tappable on "#c9c9c9".
void setResendTappable(platform::ui::Label& label, bool tappable);
// The phone number field, with the number pad.
std::shared_ptr<platform::ui::TextField> makePhoneField();
// The picture code's white frame.
std::shared_ptr<platform::ui::ImageView> makePictureCodeView();
// Red 11-point "加载失败，点击重试" over the picture code, shown when its load failed.
std::shared_ptr<platform::ui::Label> makeReloadLabel();
// Hides the reload label; a tap on the picture or on the label runs `reload`.
void onPictureCodeTap(const std::shared_ptr<platform::ui::ImageView>& picture,
                      const std::shared_ptr<platform::ui::Label>& reloadLabel, const std::function<void()>& reload);
// The picture-code field at row `index`, the picture and its reload label at the row's right end.
void layoutPictureCodeRow(const platform::Rect& bounds, int index, platform::ui::TextField& field,
                          platform::ui::ImageView& picture, platform::ui::Label& reloadLabel);
// The back item that closes the whole flow.
std::shared_ptr<platform::ui::BarButtonItem> closeItem(std::function<void()> action);
// Ends editing and dismisses the modal flow the screen sits in.
void closeFlow(platform::ui::ViewController& screen);
// A tap on the view runs the action.
void onTap(const std::shared_ptr<platform::ui::View>& view, std::function<void()> action);
// The SMS-code field at row `index`, the resend label at the row's right end.
void layoutResendRow(const platform::Rect& bounds, int index, platform::ui::TextField& field, platform::ui::Label& resendLabel);
// A field across the screen at row `index` below the bar, `trailing` points kept free at its right.
platform::Rect rowFrame(const platform::Rect& bounds, int index, double trailing = 0);
// The part at the right end of a row.
platform::Rect trailingFrame(const platform::Rect& bounds, int index, double width);

// The flow's next step, told the phone number and the token, pushed over `from`.
template <class Step>
void pushStep(platform::ui::ViewController& from, std::string phone, std::string token)
{
    auto next = Step::make();
    next->setPhoneNumber(std::move(phone));
    next->setToken(std::move(token));
    if (auto navigation = from.navigationController())
        navigation->pushViewController(next, true);
}

}

}

/*
 * Draws the current child's name and avatar over a cover picture. The factory creates the subviews
 * once, and each layout pass then places them and reads the child afresh, so a changed child
 * appears at the next layout. layoutChild is shared with the taller header, which passes another
 * corner radius.
 */
#include "classcircle/ClassNewsHeadView.h"

#include "classcircle/Keys.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentScreen.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ImageNamed.h"

namespace vq {

std::shared_ptr<ClassNewsHeadView> ClassNewsHeadView::initWithNibname(const std::string&)
{
    auto view = std::make_shared<ClassNewsHeadView>();
    view->buildParts();
    return view;
}

void ClassNewsHeadView::buildParts()
{
    bigImageView = platform::ui::ImageView::make(imageWithName(std::string(kImageHeadCover)));
    bigImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    bigImageView->setClipsToBounds(true);
    headImageView = CustomImageView::make();
    headImageView->setBorderWidth(2);
    headImageView->setBorderColor(platform::Color::white());
    nameLabel = platform::ui::Label::make();
    nameLabel->setFont(platform::Font::systemFont(14));
    nameLabel->setTextColor(platform::Color::white());
    nameLabel->setTextAlignment(platform::TextAlignment::Center);
    nameLabel->setClipsToBounds(true);
    addSubview(bigImageView);
    addSubview(nameLabel);
    // Added last so that it lies on top: the avatar spans 100 to 170 and hangs over the cover's
    // lower edge at 150.
    addSubview(headImageView);
}

void ClassNewsHeadView::layoutChild(double nameRadius)
{
    const double width = MomentScreen::width();
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    const std::string name = child ? child->user_display_name.value_or("") : std::string();
    nameLabel->setCornerRadius(nameRadius);
    if (nameLabel->text() != name)
        nameLabel->setText(name);
    nameLabel->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.5));
    const std::size_t length = platform::utf16::length(name);
    // The label grows by 15 per UTF-16 unit up to five units and is fixed at 110 from six on:
    // three units give 55, five give 85. Its right edge stays at width - 100, ten short of the
    // avatar, so a longer name extends to the left.
    const double labelWidth = length < 6 ? 15.0 * static_cast<double>(length) + 10 : 110;
    nameLabel->setFrame({width - 100 - labelWidth, 120, labelWidth, 22});
    headImageView->setFrame({width - 90, 100, 70, 70});
    // Loaded again only for another child or avatar: a load lays the view out again.
    const std::string avatar = child ? child->user_avatar.value_or("") : std::string();
    if (avatar != m_avatarAddress || name != m_avatarName) {
        // Stored before the load starts, so a layout caused by the load finds them equal and does
        // not load again.
        m_avatarAddress = avatar;
        m_avatarName = name;
        loadAvatar(headImageView, avatar, imageWithName(name));
    }
}

void ClassNewsHeadView::layoutSubviews()
{
    const double width = MomentScreen::width();
    setFrame({0, 0, width, kHeight});
    setBackgroundColor(platform::Color::white());
    bigImageView->setFrame({0, 0, width, 150});
    layoutChild(11);
}

}

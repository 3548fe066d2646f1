/*
 * Fills a reusable table row from an item and picks the accessory on its right. setItem copies the
 * texts and icon, lets setupRightView choose the accessory, and asks for a layout pass, where
 * layoutSubviews moves the icon into the round view and places a text label. Switch states live in
 * the user defaults under the item's title: setupRightView reads them and rightSwitchClick writes
 * them.
 */
#include "kit/CommonCell.h"

#include "platform/foundation/WeakAction.h"
#include "kit/ColorHex.h"
#include "kit/CommonArrowItem.h"
#include "kit/CommonCheckItem.h"
#include "kit/CommonLabelItem.h"
#include "kit/CommonSwitchItem.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

#include "core/util/Helpers.h"

namespace vq {

using platform::Font;
using platform::ui::TableViewCell;

namespace {

std::shared_ptr<platform::ui::ImageView> centredImage(const char* name)
{
    auto view = platform::ui::ImageView::make(imageWithName(std::string(CommonCell::kResourceBundle) + "/" + name));
    view->setContentMode(platform::ui::ContentMode::Center);
    // Gives the view its image's size, since nothing else here sets a frame for it.
    view->sizeToFit();
    return view;
}

}

CommonCell::CommonCell()
    : TableViewCell(Style::Subtitle, kIdentifier)
    , m_iconView(CustomImageView::make())
{
    textLabel()->setFont(Font::systemFont(17));
    textLabel()->setTextColor(colorWithHexString("2b2b2b").value_or(platform::Color::black()));
    detailTextLabel()->setFont(Font::systemFont(12));
    detailTextLabel()->setTextColor(colorWithHexString("a4a4a4").value_or(platform::Color::gray(0.5)));
    setBackgroundColor(platform::Color::white());
    setSelectionStyle(SelectionStyle::None);
}

std::shared_ptr<CommonCell> CommonCell::cellWithTableView(platform::ui::TableView& table)
{
    // The identifier must be the one the constructor passes on, or cells would not be found again.
    // A missing cell or one of another class makes the cast null, and a new cell is created.
    if (auto reused = std::dynamic_pointer_cast<CommonCell>(table.dequeueReusableCell(kIdentifier)))
        return reused;
    return std::make_shared<CommonCell>();
}

void CommonCell::setItem(std::shared_ptr<CommonItem> item)
{
    m_item = std::move(item);
    if (!m_item)
        return;
    textLabel()->setText(m_item->title().value_or(""));
    detailTextLabel()->setText(m_item->subTitle().value_or(""));
    // A reused cell must not keep the icon of the row it showed before.
    const bool hasIcon = m_item->icon() && !m_item->icon()->empty();
    imageView()->setImage(hasIcon ? imageWithName(m_item->icon()) : nullptr);
    setupRightView();
    setNeedsLayout();
}

void CommonCell::setupRightView()
{
    // Reset on each call, because a reused cell may still have the None style that a switch row
    // gave it.
    setSelectionStyle(SelectionStyle::Default);
    // The order matters: a badge wins over the item's kind, so a switch item with a badge value
    // shows no switch. An item of none of the kinds below ends with the arrow.
    if (m_item->badgeValue()) {
        rightBadge()->setBadgeValue(m_item->badgeValue());
        setAccessoryView(rightBadge());
    } else if (std::dynamic_pointer_cast<CommonArrowItem>(m_item)) {
        setAccessoryView(rightArrow());
    } else if (std::dynamic_pointer_cast<CommonSwitchItem>(m_item)) {
        const auto stored = m_item->title() ? userDefaultForKey(*m_item->title()) : std::nullopt;
        // A key that was never stored shows the switch as off.
        rightSwitch()->setOn(stored && stored->asBool());
        setAccessoryView(rightSwitch());
        setSelectionStyle(SelectionStyle::None);
    } else if (auto label = std::dynamic_pointer_cast<CommonLabelItem>(m_item)) {
        rightLabel()->setText(label->text().value_or(""));
        rightLabel()->setTextColor(label->textColor());
        setAccessoryView(rightLabel());
    } else if (auto check = std::dynamic_pointer_cast<CommonCheckItem>(m_item)) {
        // An unmarked row clears the accessory, which removes a mark or arrow left from the cell's
        // previous row.
        setAccessoryView(check->isShow() ? std::shared_ptr<platform::ui::View>(rightCheck()) : nullptr);
    } else {
        setAccessoryView(rightArrow());
    }
}

std::shared_ptr<platform::ui::ImageView> CommonCell::rightArrow()
{
    if (!m_rightArrow)
        m_rightArrow = centredImage("common_icon_arrow");
    return m_rightArrow;
}

std::shared_ptr<platform::ui::ImageView> CommonCell::rightCheck()
{
    if (!m_rightCheck)
        m_rightCheck = centredImage("common_icon_checkmark");
    return m_rightCheck;
}

std::shared_ptr<platform::ui::Label> CommonCell::rightLabel()
{
    if (!m_rightLabel) {
        m_rightLabel = platform::ui::Label::make();
        m_rightLabel->setFont(Font::systemFont(12));
        m_rightLabel->setTextAlignment(platform::TextAlignment::Center);
        m_rightLabel->setBackgroundColor(platform::Color::clear());
    }
    return m_rightLabel;
}

std::shared_ptr<platform::ui::Switch> CommonCell::rightSwitch()
{
    if (!m_rightSwitch) {
        m_rightSwitch = platform::ui::Switch::make();
        m_rightSwitch->sizeToFit();
        // Needs a cell already owned by a shared_ptr, so the switch cannot be made in the
        // constructor. The weak reference also avoids a cycle, as the cell owns the switch.
        std::weak_ptr<platform::ui::View> weak = weak_from_this();
        m_rightSwitch->addTarget(platform::ui::Control::TouchUpInside, platform::weakAction(weak, &CommonCell::rightSwitchClick));
    }
    return m_rightSwitch;
}

std::shared_ptr<BadgeButton> CommonCell::rightBadge()
{
    if (!m_rightBadge)
        m_rightBadge = BadgeButton::make();
    return m_rightBadge;
}

void CommonCell::rightSwitchClick()
{
    // A row without a title has no key to keep its state under.
    if (m_item && m_item->title())
        saveUserDefault(platform::Value(m_rightSwitch->isOn()), *m_item->title());
}

void CommonCell::layoutSubviews()
{
    // Must run first: the frames read and replaced below are the ones the base layout sets.
    TableViewCell::layoutSubviews();
    auto plain = imageView();
    if (m_iconView->superview().get() != contentView().get())
        contentView()->addSubview(m_iconView);
    // The plain image view stays as the source of image and frame but is hidden, so the icon is
    // not drawn twice.
    plain->setHidden(true);
    m_iconView->setImage(plain->image());
    m_iconView->setHidden(!plain->image());
    m_iconView->setFrame(plain->frame());
    m_iconView->layoutIfNeeded();

    // Tests the member, as calling rightLabel() would create a label for every row. In a 320 x 44
    // cell, a 40 x 14 text lands at x = 320 - 40 - 15 = 265 and y = 15.
    if (m_rightLabel && accessoryView() == m_rightLabel) {
        const platform::Size text = textSizeWithFont(m_rightLabel->text(), m_rightLabel->font(), bounds().size);
        m_rightLabel->setFrame({bounds().width() - text.width - 15, (bounds().height() - text.height) / 2, text.width, text.height});
    }
}

}

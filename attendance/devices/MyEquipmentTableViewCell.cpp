/*
 * Fills and lays out one card of the device list from a device record. The constructor builds the
 * views, setMyEquipmentResult derives texts, colours and touch handling from the record, and
 * layoutSubviews places everything from the cell's current size. Cells are reused, so each new
 * record must set again whatever an earlier one may have changed.
 */
#include "attendance/devices/MyEquipmentTableViewCell.h"

#include "attendance/devices/DeviceStyle.h"
#include "attendance/devices/Keys.h"
#include "core/net/ImageServerAddress.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "core/util/UIHelpers.h"
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/ScreenRegistry.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

constexpr double kCardInset = 10;
constexpr double kCardRadius = 5;

std::string equipmentCoverAddress(const std::optional<std::string>& cover)
{
    return imageDownloadAddress(cover.value_or(""), kCoverQuery);
}

}

MyEquipmentTableViewCell::MyEquipmentTableViewCell() : TableViewCell(Style::Default, kIdentifier)
{
    // Clear, so that the table's background shows in the gaps around the card.
    setBackgroundColor(platform::Color::clear());
    m_card = platform::ui::View::make();
    m_card->setBackgroundColor(platform::Color::white());
    m_card->setCornerRadius(kCardRadius);
    m_card->setClipsToBounds(true);
    m_equitmentImageView = CustomImageView::make();
    m_equitmentImageView->setClipsToBounds(true);
    m_detailLabel = platform::ui::Label::make(std::string(), scaledSystemFont(40));
    m_detailLabel->setTextColor(deviceColor("#333333"));
    m_bindingLabel = platform::ui::Label::make(std::string(), scaledSystemFont(34));
    m_bindingLabel->setTextAlignment(platform::TextAlignment::Right);
    m_card->addSubview(m_equitmentImageView);
    m_card->addSubview(m_detailLabel);
    m_card->addSubview(m_bindingLabel);
    contentView()->addSubview(m_card);
    setSelectionStyle(SelectionStyle::None);
}

std::shared_ptr<MyEquipmentTableViewCell> MyEquipmentTableViewCell::cellWithTableView(platform::ui::TableView& tableView)
{
    // The cast also fails when nothing is there to reuse; then the nib is tried, and a cell built
    // in code is the last resort.
    if (auto reused = std::dynamic_pointer_cast<MyEquipmentTableViewCell>(tableView.dequeueReusableCell(kIdentifier)))
        return reused;
    auto cell = platform::ui::ScreenRegistry::shared().load<MyEquipmentTableViewCell>(kIdentifier);
    return cell ? cell : std::make_shared<MyEquipmentTableViewCell>();
}

void MyEquipmentTableViewCell::setMyEquipmentResult(const MyEquipmentResult& result)
{
    m_myEquipmentResult = result;
    platform::ui::setImageWithURL(m_equitmentImageView, equipmentCoverAddress(result.cover), imageWithName(kImageListPlaceholder));
    m_detailLabel->setText(result.title.value_or(""));

    const auto& device = result.device;
    const bool isMonitor = device && device->type == kDeviceTypeVideoMonitorText;
    const bool hasPage = device && !isEmptyText(device->url);
    // The flag arrives as text, and its leading integer decides: any number but 0 enables the
    // entry.
    const bool enabled = leadingInteger(result.enable.value_or("")) != 0;
    if (!enabled) {
        setUserInteractionEnabled(false);
        m_detailLabel->setTextColor(deviceColor(kColorDisabled));
        // A disabled entry reads as not bound or not activated even when its device has a page
        // address.
        m_bindingLabel->setText(isMonitor ? kTextNotActivated : kTextNotBound);
        m_bindingLabel->setTextColor(deviceColor(kColorDisabled));
        return;
    }
    // Undoes what a disabled record may have left in a reused cell; without it the row would stay
    // grey and deaf to touches.
    setUserInteractionEnabled(true);
    m_detailLabel->setTextColor(deviceColor("#333333"));
    // A page address is what counts as bound. A watch with one reads "已绑定" in kColorBound; a watch
    // without one reads "未绑定" in kColorNotBound.
    if (hasPage)
        m_bindingLabel->setText(isMonitor ? kTextActivated : kTextBound);
    else
        m_bindingLabel->setText(isMonitor ? kTextNotActivated : kTextNotBound);
    m_bindingLabel->setTextColor(deviceColor(hasPage ? kColorBound : kColorNotBound));
}

void MyEquipmentTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const auto b = bounds();
    // A cell of 320 by 90 gives a card of 300 by 80. The picture's side is then 80 * 0.6 = 48, its
    // top (80 - 48) / 2 = 16 and its corner radius 24, which makes it a circle.
    m_card->setFrame({kCardInset, 0, b.width() - 2 * kCardInset, b.height() - kCardInset});
    const auto card = m_card->bounds();
    const double side = card.height() * 0.6;
    const double left = scaledLength(40);
    m_equitmentImageView->setFrame({left, (card.height() - side) / 2, side, side});
    m_equitmentImageView->setCornerRadius(side / 2);
    const double textLeft = left + side + scaledLength(30);
    const double bindingWidth = scaledLength(160);
    // The width is what remains between the picture and the binding label, so the title ends
    // exactly where that label begins.
    m_detailLabel->setFrame({textLeft, 0, card.width() - textLeft - bindingWidth - scaledLength(40), card.height()});
    m_bindingLabel->setFrame({card.width() - bindingWidth - scaledLength(40), 0, bindingWidth, card.height()});
}

}

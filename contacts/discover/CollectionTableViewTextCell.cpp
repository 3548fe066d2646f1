/*
 * Shows a collection as a cover with its title and time, laid out from the size the table gives
 * the cell and not from the screen. Filling the cell stores the model, sets the three views and
 * asks for a layout pass; the frames are worked out only in that pass, since the views are made
 * without them.
 */
#include "contacts/discover/CollectionTableViewTextCell.h"

#include "contacts/discover/DiscoverKeys.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ColorHex.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

constexpr double kCollectionCellMargin = 10;
constexpr double kCollectionCellImageSide = 80;
constexpr double kCollectionCellTimeHeight = 20;
constexpr double kCollectionCellTimeWidth = 120;

}

CollectionTableViewTextCell::CollectionTableViewTextCell()
    : platform::ui::TableViewCell(Style::Default, kIdentifier)
{
    m_imageView = platform::ui::ImageView::make();
    m_imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets a cover that is not square spill past its frame; clipping cuts that off.
    m_imageView->setClipsToBounds(true);
    m_contentLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(15));
    m_contentLabel->setTextColor(platform::Color::black());
    m_contentLabel->setTextAlignment(platform::TextAlignment::Left);
    // Zero means no line limit, so a long title wraps within the label's frame.
    m_contentLabel->setNumberOfLines(0);
    m_timeLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(12));
    m_timeLabel->setTextColor(*colorWithHexString("#AAAAAA"));
    m_timeLabel->setTextAlignment(platform::TextAlignment::Center);
    contentView()->addSubview(m_imageView);
    contentView()->addSubview(m_contentLabel);
    contentView()->addSubview(m_timeLabel);
}

std::shared_ptr<CollectionTableViewTextCell> CollectionTableViewTextCell::cellWithTableView(platform::ui::TableView& tableView)
{
    if (auto reused = std::dynamic_pointer_cast<CollectionTableViewTextCell>(tableView.dequeueReusableCell(kIdentifier)))
        return reused;
    return std::make_shared<CollectionTableViewTextCell>();
}

void CollectionTableViewTextCell::setCollectionModel(const CollectionModel& model)
{
    m_collectionModel = model;
    platform::ui::setImageWithURL(m_imageView, model.cover.value_or(""), imageWithName(std::string(kImageCollectionPlaceholder)));
    m_contentLabel->setText(model.title.value_or(""));
    m_timeLabel->setText(getUTCFormateDate(model.created_at.value_or("")));
    setNeedsLayout();
}

void CollectionTableViewTextCell::layoutSubviews()
{
    platform::ui::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    // A low row shrinks the cover so that 10 stays free above and below: at height 100 it is
    // min(80, 80) = 80, at height 70 it is 50.
    const double side = std::min(kCollectionCellImageSide, bounds.height() - 2 * kCollectionCellMargin);
    m_imageView->setFrame({kCollectionCellMargin, (bounds.height() - side) / 2, side, side});
    const double textX = kCollectionCellMargin + side + kCollectionCellMargin;
    const double textWidth = std::max(0.0, bounds.width() - textX - kCollectionCellMargin);
    const double timeY = bounds.height() - kCollectionCellMargin - kCollectionCellTimeHeight;
    // At height 100 the time starts at 100 - 10 - 20 = 70 and the title gets 70 - 20 = 50, so it
    // ends at 60, which is 10 above the time.
    m_contentLabel->setFrame({textX, kCollectionCellMargin, textWidth, timeY - 2 * kCollectionCellMargin});
    m_timeLabel->setFrame({bounds.width() - kCollectionCellMargin - kCollectionCellTimeWidth, timeY, kCollectionCellTimeWidth, kCollectionCellTimeHeight});
}

}

/*
 * Builds a cell with one centred label that fills it; make() has to be used, since layoutSubviews
 * relies on the label.
 */
#include "attendance/records/AbsentCollectionViewCell.h"

namespace vq {

std::shared_ptr<AbsentCollectionViewCell> AbsentCollectionViewCell::make()
{
    auto cell = std::make_shared<AbsentCollectionViewCell>();
    cell->m_timeLabel = platform::ui::Label::make("", platform::Font::systemFont(14));
    cell->m_timeLabel->setTextAlignment(platform::TextAlignment::Center);
    cell->contentView()->addSubview(cell->m_timeLabel);
    return cell;
}

void AbsentCollectionViewCell::layoutSubviews()
{
    // The base class lays out first, so the label takes the content view's current bounds.
    platform::ui::CollectionViewCell::layoutSubviews();
    m_timeLabel->setFrame(contentView()->bounds());
}

}

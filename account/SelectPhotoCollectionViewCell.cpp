#include "account/SelectPhotoCollectionViewCell.h"

namespace vq {

SelectPhotoCollectionViewCell::SelectPhotoCollectionViewCell(const platform::Rect& frame) : CollectionViewCell(frame)
{
    m_iconImageView = platform::ui::ImageView::make();
    m_iconImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    m_iconImageView->setClipsToBounds(true);
    contentView()->addSubview(m_iconImageView);
}

std::shared_ptr<SelectPhotoCollectionViewCell> SelectPhotoCollectionViewCell::make()
{
    return std::make_shared<SelectPhotoCollectionViewCell>();
}

void SelectPhotoCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    m_iconImageView->setFrame(contentView()->bounds());
}

}

/*
 * Builds one picker tile from two stacked views, the photo and above it the unreadable mark, and
 * stretches both over the content view.
 */
#include "account/SelectPhotoCollectionViewCell.h"

#include "platform/devices/UnreadablePhotoMark.h"

namespace vq {

SelectPhotoCollectionViewCell::SelectPhotoCollectionViewCell(const platform::Rect& frame) : CollectionViewCell(frame)
{
    m_iconImageView = platform::ui::ImageView::make();
    m_iconImageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    // Aspect fill draws past the frame unless the shapes match, so the overflow has to be clipped.
    m_iconImageView->setClipsToBounds(true);
    contentView()->addSubview(m_iconImageView);
    m_unreadableMark = platform::makeUnreadablePhotoMark({});
    m_unreadableMark->setHidden(true);
    contentView()->addSubview(m_unreadableMark);
}

std::weak_ptr<const void> SelectPhotoCollectionViewCell::showPhoto()
{
    // Replacing the token releases the previous one, which expires the weak pointers handed out
    // for it. The number inside is not used.
    m_shownPhoto = std::make_shared<const int>(0);
    return m_shownPhoto;
}

std::shared_ptr<SelectPhotoCollectionViewCell> SelectPhotoCollectionViewCell::make()
{
    return std::make_shared<SelectPhotoCollectionViewCell>();
}

void SelectPhotoCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    m_iconImageView->setFrame(contentView()->bounds());
    m_unreadableMark->setFrame(contentView()->bounds());
}

}

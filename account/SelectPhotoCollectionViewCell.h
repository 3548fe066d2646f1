#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

namespace vq {

// One item of the avatar picker: a photo filling the cell, cut at its edges, grey until its
// thumbnail arrives, or the album's mark for a photo that does not decode.
class SelectPhotoCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    explicit SelectPhotoCollectionViewCell(const platform::Rect& frame = {});
    static std::shared_ptr<SelectPhotoCollectionViewCell> make();
    std::string className() const override { return "SelectPhotoCollectionViewCell"; }

    std::shared_ptr<platform::ui::ImageView> iconImageView() const { return m_iconImageView; }
    bool isUnreadable() const { return !m_unreadableMark->isHidden(); }
    void setUnreadable(bool unreadable) { m_unreadableMark->setHidden(!unreadable); }

    // A new token for each photo the cell is given: a thumbnail made for the photo shown before
    // (the cell reused meanwhile) finds its token gone and is not shown.
    std::weak_ptr<const void> showPhoto();

    void layoutSubviews() override;

private:
    std::shared_ptr<const void> m_shownPhoto;
    std::shared_ptr<platform::ui::ImageView> m_iconImageView;
    std::shared_ptr<platform::ui::Label> m_unreadableMark;
};

}

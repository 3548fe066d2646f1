#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

namespace vq {

// One item of the avatar picker: a photo filling the cell, cut at its edges.
class SelectPhotoCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    explicit SelectPhotoCollectionViewCell(const platform::Rect& frame = {});
    static std::shared_ptr<SelectPhotoCollectionViewCell> make();
    std::string className() const override { return "SelectPhotoCollectionViewCell"; }

    std::shared_ptr<platform::ui::ImageView> iconImageView() const { return m_iconImageView; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> m_iconImageView;
};

}

#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <memory>

namespace vq {

class PickerPhotoScrollView;

// What a picker page tells its owner.
class PickerPhotoScrollViewDelegate {
public:
    virtual ~PickerPhotoScrollViewDelegate() = default;
    virtual void pickerPhotoScrollViewDidSingleClick(PickerPhotoScrollView&) {}
};

// One zoomable page of a picked photo, as the multi-photo picker's preview shows it.
class PickerPhotoScrollView : public platform::ui::ScrollView, public platform::ui::ScrollViewDelegate {
public:
    static constexpr double kMaximumZoomScale = 3;

    explicit PickerPhotoScrollView(const platform::Rect& frame);
    static std::shared_ptr<PickerPhotoScrollView> make(const platform::Rect& frame);
    std::string className() const override { return "PickerPhotoScrollView"; }

    const std::shared_ptr<const platform::Image>& photo() const { return m_photo; }
    void setPhoto(std::shared_ptr<const platform::Image> photo);
    // Held weakly.
    void setPhotoDelegate(std::weak_ptr<PickerPhotoScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The sheet the page offers for its photo, kept for the page's owner.
    const std::shared_ptr<platform::ui::AlertController>& sheet() const { return m_sheet; }
    void setSheet(std::shared_ptr<platform::ui::AlertController> sheet) { m_sheet = std::move(sheet); }

    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return m_imageView; }

    std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<const platform::Image> m_photo;
    std::weak_ptr<PickerPhotoScrollViewDelegate> m_delegate;
    std::shared_ptr<platform::ui::AlertController> m_sheet;
    std::shared_ptr<platform::ui::ImageView> m_imageView;
};

}

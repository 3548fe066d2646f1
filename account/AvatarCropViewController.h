#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace vq {

// The square cropper of the avatar change: the picture in a zooming scroll view as large as the
// square frame, so the parent pans it with a finger and zooms it (a pinch, or a double tap that
// toggles the largest zoom) up to `maximumZoom` times its resting size, where it just fills the
// frame. The picture stays visible, dimmed, around the frame. "完成" hands back the square the
// frame covers, "取消" hands back nothing.
class AvatarCropViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
public:
    using Picture = std::shared_ptr<const platform::Image>;

    AvatarCropViewController(Picture picture, platform::Rect cropFrame, double maximumZoom);
    static std::shared_ptr<AvatarCropViewController> make(Picture picture, platform::Rect cropFrame, double maximumZoom);
    std::string className() const override { return "AvatarCropViewController"; }

    // The picture as given, before any crop.
    const Picture& picture() const { return m_picture; }
    const platform::Rect& cropFrame() const { return m_cropFrame; }
    double maximumZoom() const { return m_maximumZoom; }
    void setOnFinish(std::function<void(const Picture&)> onFinish) { m_onFinish = std::move(onFinish); }
    void setOnCancel(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }

    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return m_scrollView; }
    // The square of the picture (its points) the frame covers now.
    platform::Rect cropRect() const;
    // That square cut out of the picture.
    Picture croppedImage() const;
    void finish();
    void cancel();

    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override;
    void scrollViewWillBeginZooming(platform::ui::ScrollView&, platform::ui::View*) override;
    void scrollViewDidZoom(platform::ui::ScrollView&) override;
    void toggleZoom();
    double restingZoom() const;
    std::shared_ptr<platform::ui::View> dimmedBand(const platform::Rect& frame) const;

    Picture m_picture;
    platform::Rect m_cropFrame;
    double m_maximumZoom;
    std::function<void(const Picture&)> m_onFinish;
    std::function<void()> m_onCancel;
    std::shared_ptr<platform::ui::ScrollView> m_scrollView;
    std::shared_ptr<platform::ui::ImageView> m_imageView;
    // The picture point under the frame's centre when a zoom begins: it stays there.
    platform::Point m_zoomCentre;
};

}

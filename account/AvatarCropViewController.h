#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace vq {

// The square cropper of the avatar change: the picture under a square frame; "完成" hands back
// the square the frame covers, "取消" hands back nothing.
class AvatarCropViewController : public platform::ui::ViewController {
public:
    using Picture = std::shared_ptr<const platform::Image>;

    AvatarCropViewController(Picture picture, platform::Rect cropFrame, double maximumZoom);
    static std::shared_ptr<AvatarCropViewController> make(Picture picture, platform::Rect cropFrame, double maximumZoom);
    std::string className() const override { return "AvatarCropViewController"; }

    const platform::Rect& cropFrame() const { return m_cropFrame; }
    double maximumZoom() const { return m_maximumZoom; }
    void setOnFinish(std::function<void(const Picture&)> onFinish) { m_onFinish = std::move(onFinish); }
    void setOnCancel(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }

    // The picture's square under the frame: its largest centred square at the resting zoom.
    Picture croppedImage() const;
    void finish();
    void cancel();

    void loadView() override;
    void viewDidLoad() override;

private:
    Picture m_picture;
    platform::Rect m_cropFrame;
    double m_maximumZoom;
    std::function<void(const Picture&)> m_onFinish;
    std::function<void()> m_onCancel;
    std::shared_ptr<platform::ui::ImageView> m_imageView;
};

}

#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "kit/QXPhoto.h"
#include "kit/QXPhotoLoadingView.h"
#include "kit/QXPhotoViewDelegate.h"

#include <memory>

namespace vq {

// One page of the photo browser: shows a photo, loads it with a progress pie, zooms it on pinch
// and double tap, and on a single tap shrinks it back into its thumbnail. Its tag is 1000 + the
// photo's index.
class QXPhotoView : public platform::ui::ScrollView, public platform::ui::ScrollViewDelegate {
public:
    static constexpr long kTagBase = 1000;
    static constexpr double kMaximumZoomScale = 2;
    static constexpr double kOpenDuration = 0.3;
    static constexpr double kHideDelay = 0.2;
    static constexpr double kCloseDuration = 0.25;
    static constexpr double kCaptureDelay = 0.15;

    explicit QXPhotoView(const platform::Rect& frame);
    static std::shared_ptr<QXPhotoView> make(const platform::Rect& frame);
    ~QXPhotoView() override;
    std::string className() const override { return "QXPhotoView"; }

    // Attendance mode given by the browser; the user default "图片浏览" still turns it on.
    bool attendanceMode() const;
    void setAttendanceMode(bool attendance) { m_attendanceMode = attendance; }

    const std::shared_ptr<QXPhoto>& photo() const { return m_photo; }
    // Shows the photo from scratch.
    void setPhoto(std::shared_ptr<QXPhoto> photo);
    // Held weakly.
    void setPhotoViewDelegate(std::weak_ptr<QXPhotoViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void handleSingleTap();
    void handleDoubleTap(platform::Point pointInPage);

    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<QXPhotoLoadingView>& loadingView() const { return m_loadingView; }

    std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override;
    void scrollViewDidZoom(platform::ui::ScrollView&) override;

private:
    void showImage();
    void photoStartLoad();
    void photoDidFinishLoadWithImage(std::shared_ptr<const platform::Image> image);
    void adjustFrame();
    void hide();
    void reset();
    // Places the image view so that it shows on `frame` at the current zoom.
    void setImageFrame(const platform::Rect& frame);
    platform::Rect thumbnailFrameInWindow() const;
    void tellFinishLoad();
    std::weak_ptr<QXPhotoView> weakSelf();

    std::shared_ptr<QXPhoto> m_photo;
    std::weak_ptr<QXPhotoViewDelegate> m_delegate;
    std::shared_ptr<platform::ui::ImageView> m_imageView;
    std::shared_ptr<QXPhotoLoadingView> m_loadingView;
    std::shared_ptr<platform::ui::TapGestureRecognizer> m_singleTap;
    std::shared_ptr<platform::ui::TapGestureRecognizer> m_doubleTap;
    bool m_doubleTapped = false;
    bool m_attendanceMode = false;
};

}

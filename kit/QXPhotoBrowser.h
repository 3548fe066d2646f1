#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "kit/PhotoBrowsingMode.h"
#include "kit/QXPhoto.h"
#include "kit/QXPhotoToolbar.h"
#include "kit/QXPhotoView.h"
#include "kit/QXPhotoViewDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vq {

// The full-screen photo pager over black: one page per photo, the tapped photo growing out of its
// thumbnail, pages reused as they scroll, neighbours fetched ahead. Callers set the start index,
// then the photos, then call show() (over the key window) or showOnView() (inside a screen); the
// browser detaches itself when a single tap closes it.
class QXPhotoBrowser : public platform::ui::ViewController,
                       public platform::ui::ScrollViewDelegate,
                       public QXPhotoViewDelegate {
public:
    // Pages sit this far apart: the scroll view is this much wider than the screen.
    static constexpr double kPadding = 10;
    static constexpr std::size_t kReusablePages = 2;

    static std::shared_ptr<QXPhotoBrowser> make() { return std::make_shared<QXPhotoBrowser>(); }
    std::string className() const override { return "QXPhotoBrowser"; }

    const std::vector<std::shared_ptr<QXPhoto>>& photos() const { return m_photos; }
    // Numbers the photos and marks the one at the start index as opening from its thumbnail.
    void setPhotos(std::vector<std::shared_ptr<QXPhoto>> photos);
    std::uint64_t currentPhotoIndex() const { return m_currentPhotoIndex; }
    void setCurrentPhotoIndex(std::uint64_t index);

    // Attendance mode (below the navigation bar, a tap does not close, no save button), fixed
    // when the browser is made so that clearing the user default "图片浏览" later changes nothing.
    bool attendanceMode() const { return m_attendanceMode || isAttendanceBrowsing(); }
    void setAttendanceMode(bool attendance) { m_attendanceMode = attendance; }

    void show();
    void showOnView(const std::shared_ptr<platform::ui::ViewController>& host);

    void loadView() override;
    void viewDidLoad() override;

    const std::shared_ptr<platform::ui::ScrollView>& photoScrollView() const { return m_photoScrollView; }
    const std::shared_ptr<QXPhotoToolbar>& toolbar() const { return m_toolbar; }
    const std::vector<std::shared_ptr<QXPhotoView>>& visiblePhotoViews() const { return m_visiblePhotoViews; }
    const std::vector<std::shared_ptr<QXPhotoView>>& reusablePhotoViews() const { return m_reusablePhotoViews; }
    bool isShowingPhotoViewAtIndex(std::uint64_t index) const;

    void scrollViewDidScroll(platform::ui::ScrollView&) override;
    void photoViewImageFinishLoad(QXPhotoView&) override;
    void photoViewSingleTap(QXPhotoView&) override;
    void photoViewDidEndZoom(QXPhotoView&) override;

private:
    void attach(const std::shared_ptr<platform::ui::View>& hostView,
                const std::shared_ptr<platform::ui::ViewController>& hostController);
    void createScrollView();
    void createToolbar();
    void showPhotos();
    void showPhotoViewAtIndex(std::int32_t index);
    void loadImageNearIndex(std::int32_t index);
    std::shared_ptr<QXPhotoView> dequeueReusablePhotoView();
    void updateTollbarState();
    void markFirstShow();

    std::vector<std::shared_ptr<QXPhoto>> m_photos;
    std::uint64_t m_currentPhotoIndex = 0;
    std::shared_ptr<platform::ui::ScrollView> m_photoScrollView;
    std::vector<std::shared_ptr<QXPhotoView>> m_visiblePhotoViews;
    std::vector<std::shared_ptr<QXPhotoView>> m_reusablePhotoViews;
    std::shared_ptr<QXPhotoToolbar> m_toolbar;
    bool m_statusBarHiddenInited = false;
    bool m_attendanceMode = false;
};

}

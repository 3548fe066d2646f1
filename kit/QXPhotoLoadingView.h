#pragma once

#include "platform/ui/View.h"
#include "kit/QXPhotoProgressView.h"

#include <memory>

namespace vq {

// The layer over a photo page while its image downloads: the progress pie, or the failure
// message. It always covers the main screen, wherever it is added.
class QXPhotoLoadingView : public platform::ui::View {
public:
    QXPhotoLoadingView();
    static std::shared_ptr<QXPhotoLoadingView> make();
    std::string className() const override { return "QXPhotoLoadingView"; }

    static constexpr const char* kFailureText = "网络不给力，图片下载失败";

    // Takes the main screen's bounds whatever it is given.
    void setFrame(const platform::Rect&);

    void showLoading();
    void showFailure();
    float progress() const { return m_progress; }
    // At 1 or more the pie goes away.
    void setProgress(float progress);

    const std::shared_ptr<QXPhotoProgressView>& progressView() const { return m_progressView; }

private:
    float m_progress = 0;
    std::shared_ptr<QXPhotoProgressView> m_progressView;
};

}

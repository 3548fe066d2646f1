/*
 * Switches a screen-sized layer between a progress pie and a failure message. The pie is made on
 * the first showLoading() and only detached afterwards, so a later download reuses it.
 */
#include "kit/QXPhotoLoadingView.h"

#include "platform/graphics/Screen.h"
#include "kit/Hub.h"

namespace vq {

namespace {

// A sliver shows at once.
constexpr float kStartProgress = 0.0001f;

}

QXPhotoLoadingView::QXPhotoLoadingView()
    : View(platform::Screen::main().bounds())
{
}

std::shared_ptr<QXPhotoLoadingView> QXPhotoLoadingView::make()
{
    return std::make_shared<QXPhotoLoadingView>();
}

void QXPhotoLoadingView::setFrame(const platform::Rect&)
{
    View::setFrame(platform::Screen::main().bounds());
}

void QXPhotoLoadingView::showLoading()
{
    if (!m_progressView) {
        m_progressView = QXPhotoProgressView::make({0, 0, 60, 60});
        m_progressView->setCenter(center());
    }
    // Each loading starts again from the sliver, whatever progress was reported before.
    m_progressView->setProgress(kStartProgress);
    addSubview(m_progressView);
}

void QXPhotoLoadingView::showFailure()
{
    if (m_progressView)
        m_progressView->removeFromSuperview();
    Hub::showMessageWithAutoHide(kFailureText, shared_from_this());
}

void QXPhotoLoadingView::setProgress(float progress)
{
    m_progress = progress;
    // Progress that arrives before the first showLoading() is remembered but has no pie to show
    // on.
    if (!m_progressView)
        return;
    m_progressView->setProgress(progress);
    if (progress >= 1)
        m_progressView->removeFromSuperview();
}

}

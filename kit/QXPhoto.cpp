/*
 * Captures what a photo needs from its thumbnail view when that view is set, and reads the
 * thumbnail's current image on request.
 */
#include "kit/QXPhoto.h"

#include "platform/render/ViewRenderer.h"

namespace vq {

void QXPhoto::setSrcImageView(std::shared_ptr<platform::ui::ImageView> view)
{
    m_srcImageView = std::move(view);
    m_placeholder = m_srcImageView ? m_srcImageView->image() : nullptr;
    // Empty bounds leave nothing to render, so they give no snapshot.
    const bool snapshots = m_srcImageView && m_srcImageView->clipsToBounds() && !m_srcImageView->bounds().isEmpty();
    m_capture = snapshots ? platform::ViewRenderer::render(*m_srcImageView) : nullptr;
}

std::shared_ptr<const platform::Image> QXPhoto::thumbnailImage() const
{
    return m_srcImageView ? m_srcImageView->image() : nullptr;
}

}

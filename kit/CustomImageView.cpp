/*
 * Rounds its corners again on each layout pass, and make runs one pass at once.
 */
#include "kit/CustomImageView.h"

#include <algorithm>

namespace vq {

std::shared_ptr<CustomImageView> CustomImageView::make(const platform::Rect& frame)
{
    auto view = std::make_shared<CustomImageView>();
    view->setFrame(frame);
    view->layoutIfNeeded();
    return view;
}

void CustomImageView::layoutSubviews()
{
    ImageView::layoutSubviews();
    auto rect = frame();
    if (rect.width() > rect.height()) {
        // A frame of 60 by 40 becomes 40 by 40 with radius 20; one of 40 by 60 keeps its size.
        rect.size.width = rect.height();
        setFrame(rect);
    }
    setCornerRadius(std::min(rect.width(), rect.height()) / 2);
    setClipsToBounds(true);
}

}

/*
 * Makes an image view at once and fills it later: make() sets up the view, queues the loading and
 * returns without waiting for it.
 */
#include "shell/LaunchImageView.h"

#include "platform/foundation/Dispatch.h"
#include "shell/LaunchImages.h"

namespace vq {

LaunchImageView::LaunchImageView(const platform::Rect& frame) : ImageView(frame) {}

std::shared_ptr<LaunchImageView> LaunchImageView::make(const platform::Rect& frame, const std::string& name)
{
    auto view = std::make_shared<LaunchImageView>(frame);
    view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    using Picture = std::shared_ptr<const platform::Image>;
    std::weak_ptr<LaunchImageView> weak = view;
    // The work captures just a copy of the name, so it does not keep the view alive. The reply
    // drops the picture if the view is gone, and leaves the view as it is if loading gave none.
    platform::dispatch::workThenReply<Picture>(platform::dispatch::globalQueue(), weak,
        [name] { return launchImageNamed(name); },
        [weak](Picture picture) {
            if (auto shown = weak.lock(); shown && picture)
                shown->setImage(std::move(picture));
        });
    return view;
}

}

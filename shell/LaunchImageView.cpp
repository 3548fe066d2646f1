#include "shell/LaunchImageView.h"

#include "platform/foundation/Dispatch.h"
#include "shell/LaunchImages.h"

#include <chrono>

namespace vq {

namespace {

// A draw waits this long at most: should the pool be held up, the frame goes out without the
// picture rather than stalling the main thread.
constexpr auto kLongestWait = std::chrono::seconds(2);

}

LaunchImageView::LaunchImageView(const platform::Rect& frame) : ImageView(frame) {}

std::shared_ptr<LaunchImageView> LaunchImageView::make(const platform::Rect& frame, const std::string& name)
{
    auto view = std::make_shared<LaunchImageView>(frame);
    view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    auto decoded = std::make_shared<std::promise<std::shared_ptr<const platform::Image>>>();
    view->m_decoding = decoded->get_future().share();
    platform::dispatch::globalQueue().async([decoded, name] { decoded->set_value(launchImageNamed(name)); });
    return view;
}

void LaunchImageView::draw(platform::GraphicsContext& context, const platform::Rect& rect)
{
    if (m_decoding.valid() && m_decoding.wait_for(kLongestWait) == std::future_status::ready) {
        try {
            setImage(m_decoding.get());
        } catch (const std::future_error&) {
            // The pool dropped the decode (the process is ending): nothing to show.
        }
        m_decoding = {};
    }
    ImageView::draw(context, rect);
}

}

#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

#include <future>
#include <memory>
#include <string>

namespace vq {

// A full-screen launch or guide picture. Decoding one takes longer than the rest of its screen's
// set-up, so it is decoded on a background thread from the moment the view is made while the
// launch goes on; the picture joins the view when it is first drawn (waiting for the decode if
// it is still running), so no drawn frame lacks it.
class LaunchImageView : public platform::ui::ImageView {
public:
    // The bundle picture `launchImageNamed(name)`, filling the frame.
    static std::shared_ptr<LaunchImageView> make(const platform::Rect& frame, const std::string& name);
    explicit LaunchImageView(const platform::Rect& frame);

    void draw(platform::GraphicsContext&, const platform::Rect& rect) override;

private:
    std::shared_future<std::shared_ptr<const platform::Image>> m_decoding;
};

}

#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

namespace vq {

// A full-screen launch or guide picture. Decoding one takes longer than the rest of its screen's
// set-up, so it is decoded on a background thread from the moment the view is made while the
// launch goes on; the picture joins the view on the main loop as soon as it is decoded (the
// frames before show the view's background). The main thread never waits for it.
class LaunchImageView : public platform::ui::ImageView {
public:
    // The bundle picture `launchImageNamed(name)`, filling the frame.
    static std::shared_ptr<LaunchImageView> make(const platform::Rect& frame, const std::string& name);
    explicit LaunchImageView(const platform::Rect& frame);
};

}

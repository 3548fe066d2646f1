#pragma once

#include "platform/graphics/Image.h"

#include <functional>
#include <memory>

namespace platform {

// Where a capture session's frames come from: a camera on a phone, image files here. The source
// calls the frame handler on whatever thread it produces frames on, and only while started.
class FrameSource {
public:
    using FrameHandler = std::function<void(std::shared_ptr<const Image>)>;

    virtual ~FrameSource() = default;
    virtual void setFrameHandler(FrameHandler handler) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

}

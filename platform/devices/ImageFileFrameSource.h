#pragma once

#include "platform/devices/FrameSource.h"

#include <mutex>
#include <string>

namespace platform {

// The headless camera: each pushed image (or image file) is one frame, handed to the frame
// handler on the caller's thread while the source is started and dropped otherwise.
class ImageFileFrameSource : public FrameSource {
public:
    void setFrameHandler(FrameHandler handler) override;
    void start() override;
    void stop() override;

    // False when the source is stopped or the image is null.
    bool push(std::shared_ptr<const Image> frame);
    // False when the file is missing or not a PNG/JPEG, or the source is stopped.
    bool pushFile(const std::string& path);

private:
    std::mutex m_mutex;
    FrameHandler m_handler;
    bool m_started = false;
};

}

#pragma once

#include "platform/devices/FrameSource.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {

// A V4L2 webcam read through libavdevice: while started, a thread of its own decodes the camera's
// pictures and hands each to the frame handler. Stopping and destruction end the thread before
// they return. Any thread.
class WebcamFrameSource : public FrameSource {
public:
    explicit WebcamFrameSource(std::string devicePath);
    ~WebcamFrameSource() override;
    WebcamFrameSource(const WebcamFrameSource&) = delete;
    WebcamFrameSource& operator=(const WebcamFrameSource&) = delete;

    void setFrameHandler(FrameHandler handler) override;
    void start() override;
    void stop() override;

    const std::string& devicePath() const { return m_path; }
    // The first video capture node of this machine ("/dev/video0"), if it has one.
    static std::optional<std::string> firstDevice();

private:
    void readFrames();

    const std::string m_path;
    std::mutex m_mutex;
    FrameHandler m_handler;
    std::mutex m_threadMutex;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};

}

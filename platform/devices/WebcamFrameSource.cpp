/*
 * Runs one reader thread between start and stop, which opens the camera and passes pictures on
 * until a stop, a failure or the end of the stream. One mutex orders start and stop, the other
 * guards the handler, and the atomic flag carries a stop into the decoder's waits.
 */
#include "platform/devices/WebcamFrameSource.h"

#include "platform/devices/VideoStreamDecoder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace platform {

namespace {

// A camera that delivers nothing for this long has gone away.
constexpr double kWebcamSilenceSeconds = 5.0;

}

WebcamFrameSource::WebcamFrameSource(std::string devicePath) : m_path(std::move(devicePath)) {}

WebcamFrameSource::~WebcamFrameSource()
{
    stop();
}

void WebcamFrameSource::setFrameHandler(FrameHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void WebcamFrameSource::start()
{
    std::lock_guard lock(m_threadMutex);
    // A reader that ended by itself is still joinable, so stop() must come before the next start
    // has an effect.
    if (m_thread.joinable())
        return;
    // Cleared before the thread exists, or the new reader could see the previous stop and quit.
    m_stopping = false;
    m_thread = std::thread([this] { readFrames(); });
}

void WebcamFrameSource::stop()
{
    std::lock_guard lock(m_threadMutex);
    m_stopping = true;
    // The frame handler must not call stop(): it runs on the very thread that is joined here.
    if (m_thread.joinable())
        m_thread.join();
}

void WebcamFrameSource::readFrames()
{
    VideoStreamDecoder decoder(kWebcamSilenceSeconds, [this] { return m_stopping.load(); });
    if (!decoder.openDevice("v4l2", m_path))
        return;
    while (auto frame = decoder.nextFrame()) {
        FrameHandler handler;
        {
            // Copied under the lock but called outside it, so a handler may call setFrameHandler()
            // without a deadlock.
            std::lock_guard lock(m_mutex);
            handler = m_handler;
        }
        // A stop may have come while the picture was being decoded; it is then dropped.
        if (m_stopping)
            return;
        if (handler)
            handler(std::move(frame->image));
    }
}

std::optional<std::string> WebcamFrameSource::firstDevice()
{
    std::error_code error;
    std::vector<std::string> nodes;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const auto name = entry.path().filename().string();
        if (name.rfind("video", 0) == 0 && entry.is_character_file(error))
            nodes.push_back(entry.path().string());
    }
    if (nodes.empty())
        return std::nullopt;
    // "/dev/video2" before "/dev/video10".
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return nodes.front();
}

}

/*
 * Passes each pushed image straight to the frame handler, with the handler and the started flag
 * guarded by one mutex.
 */
#include "platform/devices/ImageFileFrameSource.h"

namespace platform {

void ImageFileFrameSource::setFrameHandler(FrameHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void ImageFileFrameSource::start()
{
    std::lock_guard lock(m_mutex);
    m_started = true;
}

void ImageFileFrameSource::stop()
{
    std::lock_guard lock(m_mutex);
    m_started = false;
}

bool ImageFileFrameSource::push(std::shared_ptr<const Image> frame)
{
    FrameHandler handler;
    {
        std::lock_guard lock(m_mutex);
        if (!m_started || !frame)
            return false;
        handler = m_handler;
    }
    // Called without the lock, so the handler may stop the source. With no handler set the push
    // still answers true.
    if (handler)
        handler(std::move(frame));
    return true;
}

bool ImageFileFrameSource::pushFile(const std::string& path)
{
    return push(Image::fromFile(path));
}

}

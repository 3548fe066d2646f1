/*
 * Turns a source's frames into previews and decoded codes. Each frame reads the settings on the
 * source's thread, is queued for preview if wanted, and is then searched for codes on that same
 * thread; the codes found follow on the main queue. Both deliveries look at the shared state again
 * before calling a handler, so a stop or a changed handler in the meantime counts. One mutex
 * guards the settings and the running flag, and it is released before decoding, before handlers
 * run and before the source is started or stopped.
 */
#include "platform/devices/CaptureSession.h"

#include "platform/devices/CodeDecoder.h"
#include "platform/foundation/Dispatch.h"

namespace platform {

// Shared with the source's frame handler and with deliveries waiting on the main queue, which
// hold it weakly so a destroyed session reports nothing.
struct CaptureSession::State {
    mutable std::mutex mutex;
    bool running = false;
    Rect rect{0, 0, 1, 1};
    std::set<MetadataObjectType> types;
    MetadataHandler handler;
    PreviewHandler preview;
};

CaptureSession::CaptureSession(std::shared_ptr<FrameSource> source)
    : m_source(std::move(source)), m_state(std::make_shared<State>())
{
    if (!m_source)
        return;
    // The source may outlive the session, and a strong pointer in its frame handler would keep the
    // state alive with it.
    std::weak_ptr<State> weak = m_state;
    m_source->setFrameHandler([weak](std::shared_ptr<const Image> frame) {
        auto state = weak.lock();
        if (!state || !frame)
            return;
        Rect rect;
        std::set<MetadataObjectType> types;
        bool previewed = false;
        {
            // Region and types are copied together, so one frame is searched with a matching pair
            // and the setters need not wait for the decoding.
            std::lock_guard lock(state->mutex);
            if (!state->running)
                return;
            rect = state->rect;
            types = state->types;
            previewed = static_cast<bool>(state->preview);
        }
        if (previewed) {
            dispatch::mainQueue().async([weak, frame] {
                auto live = weak.lock();
                if (!live)
                    return;
                PreviewHandler preview;
                {
                    std::lock_guard lock(live->mutex);
                    if (!live->running)
                        return;
                    preview = live->preview;
                }
                if (preview)
                    preview(frame);
            });
        }
        auto codes = decodeCodes(*frame, rect, types);
        if (codes.empty())
            return;
        dispatch::mainQueue().async([weak, codes = std::move(codes)] {
            for (const auto& code : codes) {
                // Looked up again for each code, since the handler just called may have stopped or
                // destroyed the session; the remaining codes are then dropped.
                auto live = weak.lock();
                if (!live)
                    return;
                MetadataHandler handler;
                {
                    std::lock_guard lock(live->mutex);
                    if (!live->running)
                        return;
                    handler = live->handler;
                }
                if (handler)
                    handler(code.type, code.text);
            }
        });
    });
}

CaptureSession::~CaptureSession()
{
    stopRunning();
    if (m_source)
        m_source->setFrameHandler({});
}

void CaptureSession::startRunning()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->running)
            return;
        // Set before the source starts, because a frame that arrives while this is false is
        // dropped.
        m_state->running = true;
    }
    if (m_source)
        m_source->start();
}

void CaptureSession::stopRunning()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->running)
            return;
        // Cleared before the source is stopped, so a frame produced during the stop is ignored.
        m_state->running = false;
    }
    if (m_source)
        m_source->stop();
}

bool CaptureSession::isRunning() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->running;
}

void CaptureSession::setRectOfInterest(Rect rect)
{
    std::lock_guard lock(m_state->mutex);
    m_state->rect = rect;
}

Rect CaptureSession::rectOfInterest() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->rect;
}

void CaptureSession::setMetadataObjectTypes(std::set<MetadataObjectType> types)
{
    std::lock_guard lock(m_state->mutex);
    m_state->types = std::move(types);
}

std::set<MetadataObjectType> CaptureSession::metadataObjectTypes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->types;
}

void CaptureSession::setMetadataHandler(MetadataHandler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->handler = std::move(handler);
}

void CaptureSession::setPreviewHandler(PreviewHandler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->preview = std::move(handler);
}

}

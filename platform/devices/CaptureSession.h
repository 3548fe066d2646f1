#pragma once

#include "platform/devices/FrameSource.h"
#include "platform/devices/MetadataObjectType.h"
#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace platform {

// A code-scanning capture session: while running, each frame of the source is searched for codes
// of the wanted types inside the region of interest, and each code found goes to the metadata
// handler on the main queue. Nothing is reported once the session is stopped or destroyed, even
// for a frame that was already being decoded.
class CaptureSession {
public:
    using MetadataHandler = std::function<void(MetadataObjectType type, const std::string& text)>;
    // What a preview layer shows: every frame while running, on the main queue.
    using PreviewHandler = std::function<void(std::shared_ptr<const Image> frame)>;

    explicit CaptureSession(std::shared_ptr<FrameSource> source);
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // Normalised to the frame (0..1 on both axes); the whole frame by default.
    void setRectOfInterest(Rect rect);
    Rect rectOfInterest() const;

    // None by default: a session reports only the types it was asked for.
    void setMetadataObjectTypes(std::set<MetadataObjectType> types);
    std::set<MetadataObjectType> metadataObjectTypes() const;

    void setMetadataHandler(MetadataHandler handler);
    void setPreviewHandler(PreviewHandler handler);

private:
    struct State;

    std::shared_ptr<FrameSource> m_source;
    std::shared_ptr<State> m_state;
};

}

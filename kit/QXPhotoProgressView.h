#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace vq {

// The download pie of a photo page: a ring that fills clockwise from 12 o'clock, with a dot at
// each end.
class QXPhotoProgressView : public platform::ui::View {
public:
    explicit QXPhotoProgressView(const platform::Rect& frame = {});
    static std::shared_ptr<QXPhotoProgressView> make(const platform::Rect& frame = {});
    std::string className() const override { return "QXPhotoProgressView"; }

    float progress() const { return m_progress; }
    void setProgress(float progress);
    // Black at alpha 0.7 and white unless set.
    platform::Color trackTintColor();
    void setTrackTintColor(platform::Color color) { m_trackTintColor = color; setNeedsDisplay(); }
    platform::Color progressTintColor();
    void setProgressTintColor(platform::Color color) { m_progressTintColor = color; setNeedsDisplay(); }

    void draw(platform::GraphicsContext&, const platform::Rect& dirty) override;

private:
    float m_progress = 0;
    std::optional<platform::Color> m_trackTintColor;
    std::optional<platform::Color> m_progressTintColor;
};

}

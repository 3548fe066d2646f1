/*
 * Declares a bar view that keeps a fraction and two optional tints and asks for a redraw whenever
 * one of them is set.
 */
#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

// A thin bar filled to a fraction.
class ProgressView : public View {
public:
    explicit ProgressView(const Rect& frame = {});
    static std::shared_ptr<ProgressView> make(const Rect& frame = {});
    std::string className() const override { return "ProgressView"; }

    double progress() const { return m_progress; }
    // Clamped to 0...1; a NaN counts as 0.
    void setProgress(double progress, bool animated = false);
    std::optional<Color> progressTintColor() const { return m_progressTint; }
    void setProgressTintColor(std::optional<Color> color) { m_progressTint = color; setNeedsDisplay(); }
    std::optional<Color> trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(std::optional<Color> color) { m_trackTint = color; setNeedsDisplay(); }

    // Takes the offered width, or its current one when none is offered, and is 2 points high:
    // {100, 50} gives {100, 2}.
    Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : bounds().width(), 2}; }
    void draw(GraphicsContext&, const Rect& rect) override;

private:
    double m_progress = 0;
    // When unset, drawing falls back to the view's tintColor().
    std::optional<Color> m_progressTint;
    // When unset, the track is drawn in a light grey.
    std::optional<Color> m_trackTint;
};

}

#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

// A pie, or with a hole a ring, of slices sized by their share of the sum of the values. New
// slices open together over the animation, each growing from nothing to its size. Angles are in
// radians, clockwise from twelve o'clock.
class PieChartView : public View {
public:
    struct Slice {
        std::string name;
        double value = 0;
        Color color;
    };
    struct Arc {
        double start = 0;
        double end = 0;
    };

    static constexpr double kAnimationDuration = 0.7;

    explicit PieChartView(const Rect& frame = {});
    static std::shared_ptr<PieChartView> make(const Rect& frame = {});
    std::string className() const override { return "PieChartView"; }

    const std::vector<Slice>& slices() const { return m_slices; }
    // Slices with a value of 0 or below take no room.
    void setSlices(std::vector<Slice> slices, bool animated = true);

    // The hole's radius as a share of the radius: 0 for a pie, 0.3 for the ring of the summary.
    double holeRadiusRatio() const { return m_holeRatio; }
    void setHoleRadiusRatio(double ratio);
    const Color& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const Color& color) { m_strokeColor = color; setNeedsDisplay(); }
    bool showsLabels() const { return m_showsLabels; }
    void setShowsLabels(bool shows) { m_showsLabels = shows; setNeedsDisplay(); }

    // 0 to 1 through the opening animation.
    double animationProgress() const;
    // Where each slice lies now.
    std::vector<Arc> arcs() const;

    void draw(GraphicsContext&, const Rect& rect) override;

private:
    void startRepainting();

    std::vector<Slice> m_slices;
    double m_holeRatio = 0;
    Color m_strokeColor = Color::white();
    bool m_showsLabels = true;
    double m_animationStart = 0;
    bool m_animated = false;
    std::shared_ptr<dispatch::Timer> m_repaint;
};

}

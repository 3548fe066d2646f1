#pragma once

#include "attendance/health/HXTempModel.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The readings over the chart's axis: a line through the drawn points, a dot per reading in its
// band's colour, each date under its point and a label box over the selected reading. The
// newest reading is selected on the first drawing; a tap near a reading selects it.
class HXTempLineView : public platform::ui::View {
public:
    static constexpr double kTouchReach = 20;

    HXTempLineView(float startNumber, float endNumber, std::vector<HXTempModel> dataArray, const platform::Rect& frame);
    static std::shared_ptr<HXTempLineView> make(float startNumber, float endNumber, std::vector<HXTempModel> dataArray,
                                                const platform::Rect& frame);
    std::string className() const override { return "HXTempLineView"; }

    const std::vector<HXTempModel>& dataArray() const { return m_dataArray; }
    std::optional<platform::Point> lastTouchPoint() const { return m_lastTouchPoint; }
    bool firstLoad() const { return m_firstLoad; }
    // The step between readings and the x of reading i.
    double step() const;
    double xOf(std::size_t index) const;
    // Positions the drawn readings (as drawing does) and gives the selected one, if any.
    std::optional<std::size_t> layoutPoints();
    // "%@ 体温%.1f°C" with the reading's time, "无数据" for a value of exactly 0.
    static std::string labelText(const HXTempModel& model);

    void touchesEnded(const platform::ui::Touch&) override;
    void draw(platform::GraphicsContext&, const platform::Rect& rect) override;

private:
    // The part of the view its holder (the chart's scroll view) shows.
    platform::Rect visibleRect() const;
    void drawSelection(platform::GraphicsContext&, std::size_t index, double unit, double baseLine);

    std::vector<HXTempModel> m_dataArray;
    float m_startNumber;
    float m_endNumber;
    std::optional<platform::Point> m_lastTouchPoint;
    bool m_firstLoad = true;
};

}

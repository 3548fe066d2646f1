#pragma once

#include "attendance/health/HXTempLineView.h"
#include "attendance/health/HXTempModel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace vq {

// The temperature history chart: the fixed axis with its base line and four guide lines, and a
// horizontal scroll view on top holding the readings' line view, opened at its right end. Each
// new list of points replaces the line view, so the one that shows is the one that takes taps.
class HXTempChart : public platform::ui::View, public platform::ui::ScrollViewDelegate {
public:
    static constexpr double kPointSpacing = 60;

    HXTempChart(float startNumber, float endNumber, std::vector<HXTempModel> dataArray, const platform::Rect& frame);
    static std::shared_ptr<HXTempChart> initWithStartTemp(float startNumber, float endNumber,
                                                          std::vector<HXTempModel> dataArray, const platform::Rect& frame);
    std::string className() const override { return "HXTempChart"; }

    void setData(std::vector<HXTempModel> dataArray);
    const std::vector<HXTempModel>& dataArray() const { return m_dataArray; }
    float startNumber() const { return m_startNumber; }
    float endNumber() const { return m_endNumber; }
    double buttomLineY() const { return m_buttomLineY; }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return m_scrollView; }
    std::shared_ptr<HXTempLineView> lineView() const { return m_lineView; }

    void draw(platform::GraphicsContext&, const platform::Rect& rect) override;
    // The selected reading's label box follows the part in sight.
    void scrollViewDidScroll(platform::ui::ScrollView&) override;

private:
    float m_startNumber;
    float m_endNumber;
    std::vector<HXTempModel> m_dataArray;
    double m_buttomLineY = 0;
    std::shared_ptr<platform::ui::ScrollView> m_scrollView;
    std::shared_ptr<HXTempLineView> m_lineView;
};

}

#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vq {

// The gauge of today's first reading: a bar in the five band colours, a marker where the
// reading stands, the value in its band's colour in a box above it, the advice text and the
// measuring time. Until a reading in range arrives, the marker, box, line and advice are hidden.
class TemperatureView : public platform::ui::View {
public:
    // The bar starts this far from the gauge's left edge; the marker and box offsets add it.
    static constexpr double kBarInset = 30;

    TemperatureView();
    static std::shared_ptr<TemperatureView> make();
    std::string className() const override { return "TemperatureView"; }

    // Whether the gauge shows the reading: a plain decimal text whose whole degrees lie between
    // 34 and 43.
    static bool accepts(const std::string& temperature);
    const std::string& temperature() const { return m_temperature; }
    void setTemperature(std::string temperature);
    const std::string& timeStr() const { return m_timeStr; }
    void setTimeStr(std::string timeStr);
    // Places the marker and the value box for the reading.
    void jisuanTemepare(const std::string& temperature);

    const std::shared_ptr<platform::ui::View>& tempatureView() const { return m_tempatureView; }
    const std::shared_ptr<platform::ui::View>& yuanView() const { return m_yuanView; }
    const std::shared_ptr<platform::ui::View>& dushuView() const { return m_dushuView; }
    const std::shared_ptr<platform::ui::View>& shuView() const { return m_shuView; }
    const std::shared_ptr<platform::ui::Label>& temperatureLabel() const { return m_temperatureLabel; }
    const std::shared_ptr<platform::ui::Label>& noticeLabel() const { return m_noticeLabel; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    double yuanViewConstraintX() const { return m_yuanViewConstraintX; }
    double temperViewConstraintX() const { return m_temperViewConstraintX; }

    void layoutSubviews() override;

private:
    void awakeFromNib();
    void showReadingViews(bool shown);

    std::string m_temperature;
    std::string m_timeStr;
    double m_yuanViewConstraintX = kBarInset;
    double m_temperViewConstraintX = kBarInset;
    std::shared_ptr<platform::ui::View> m_view;
    std::shared_ptr<platform::ui::View> m_tempatureView;
    std::shared_ptr<platform::ui::View> m_yuanView;
    std::shared_ptr<platform::ui::View> m_dushuView;
    std::shared_ptr<platform::ui::View> m_shuView;
    std::shared_ptr<platform::ui::Label> m_temperatureLabel;
    std::shared_ptr<platform::ui::Label> m_noticeLabel;
    std::shared_ptr<platform::ui::Label> m_timeLabel;
};

}

#pragma once

#include "attendance/health/HXTempChart.h"
#include "attendance/health/TemperatureHistoryModel.h"
#include "attendance/health/TemperaturePointModel.h"
#include "attendance/health/TemperatureTodayModel.h"
#include "attendance/health/TemperatureView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace vq {

// The health screen: today's first reading on the gauge, the days with fever, a normal and a
// low temperature, and the history chart. Both requests go out every time the screen is about
// to show; nothing is stored, and a failure leaves what shows as it was.
class TemperatureController : public platform::ui::ViewController {
public:
    TemperatureController();
    static std::shared_ptr<TemperatureController> make();
    std::string className() const override { return "TemperatureController"; }

    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<TemperatureView>& temperatureView() const { return m_temperatureView; }
    const std::shared_ptr<platform::ui::View>& chartViewWrapper() const { return m_chartViewWrapper; }
    const std::shared_ptr<platform::ui::Label>& highTempLabel() const { return m_highTempLabel; }
    const std::shared_ptr<platform::ui::Label>& normalTempLabel() const { return m_normalTempLabel; }
    const std::shared_ptr<platform::ui::Label>& lowTempLabel() const { return m_lowTempLabel; }
    const std::shared_ptr<HXTempChart>& tempChart() const { return m_tempChart; }
    const std::vector<TemperaturePointModel>& tempDataArray() const { return m_tempDataArray; }
    const std::vector<TemperatureTodayModel>& todayArr() const { return m_todayArr; }

    // The history's readings as chart points: −1 for a reading outside 34 to 43 °C.
    static std::vector<HXTempModel> chartPoints(const std::vector<TemperaturePointModel>& readings);
    void initChart();
    void setStaticData(const TemperatureHistoryModel& history);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void initView();
    void loadDataFromServer();
    void takeToday(std::vector<TemperatureTodayModel> readings);

    std::shared_ptr<platform::ui::Label> m_timeLabel;
    std::shared_ptr<TemperatureView> m_temperatureView;
    std::shared_ptr<platform::ui::View> m_chartViewWrapper;
    std::shared_ptr<platform::ui::Label> m_highTempLabel;
    std::shared_ptr<platform::ui::Label> m_normalTempLabel;
    std::shared_ptr<platform::ui::Label> m_lowTempLabel;
    std::shared_ptr<HXTempChart> m_tempChart;
    std::vector<TemperaturePointModel> m_tempDataArray;
    std::vector<TemperatureTodayModel> m_todayArr;
};

}

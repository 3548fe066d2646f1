/*
 * Builds the health screen in code and fills it from two independent requests. loadView makes the
 * labels, gauge and chart wrapper, then viewDidLoad adds the chart, and each viewWillAppear loads
 * again. Today's reply goes through takeToday to the gauge; the history reply feeds initChart and
 * setStaticData. Either reply may come first, as neither handler uses what the other stores.
 */
#include "attendance/health/TemperatureController.h"

#include "attendance/health/Keys.h"
#include "attendance/health/TemperatureBands.h"
#include "attendance/health/TemperatureBusiness.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"
#include "kit/TopBars.h"

namespace vq {

namespace {

// Top of the chart wrapper. initView subtracts it for the chart's height and viewDidLayoutSubviews
// places the wrapper by it, so both have to use the same value.
constexpr double kChartTop = 304;

platform::Color healthColor(const char* text)
{
    // A colour text that cannot be read gives a clear colour instead of an error.
    return colorWithHexString(text).value_or(platform::Color::clear());
}

// Puts the value in place of the first "%@". The format has to contain one, since replace throws
// when find comes back with npos. An absent value leaves the place empty.
std::string withValue(const char* format, const std::optional<std::string>& value)
{
    std::string text = format;
    text.replace(text.find("%@"), 2, value.value_or(""));
    return text;
}

std::shared_ptr<platform::ui::Label> countLabel(const char* colour)
{
    auto label = platform::ui::Label::make("", platform::Font::systemFont(14));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(healthColor(colour));
    return label;
}

}

TemperatureController::TemperatureController() = default;

std::shared_ptr<TemperatureController> TemperatureController::make()
{
    return std::make_shared<TemperatureController>();
}

void TemperatureController::loadView()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(platform::Color::white());
    setView(root);
    m_timeLabel = platform::ui::Label::make("", platform::Font::systemFont(15));
    m_timeLabel->setTextColor(healthColor("#333333"));
    m_temperatureView = TemperatureView::make();
    m_highTempLabel = countLabel("#e15549");
    m_normalTempLabel = countLabel("#9cb732");
    m_lowTempLabel = countLabel("#e6a82e");
    m_chartViewWrapper = platform::ui::View::make();
    m_chartViewWrapper->setBackgroundColor(healthColor("#FAFAFA"));
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_timeLabel, m_temperatureView,
             m_highTempLabel, m_normalTempLabel, m_lowTempLabel, m_chartViewWrapper})
        root->addSubview(part);
    // Places the new parts at once, without waiting for the first layout pass.
    viewDidLayoutSubviews();
}

void TemperatureController::viewDidLoad()
{
    setTitle(kTextHealthTitle);
    initView();
}

void TemperatureController::initView()
{
    static const platform::DateFormatter formatter("MM月dd日 EEEE");
    m_timeLabel->setText(withValue(kTextTodayTemperatureFormat, formatter.string(platform::Date::now())));
    m_tempDataArray.clear();
    const auto screen = platform::Screen::main().bounds().size;
    // The chart's frame is worked out once from the screen: it starts 25 below the wrapper's top
    // and leaves 40 at the bottom. On a screen 812 high that makes 812 - 304 - 25 - 40 = 443.
    // Later layout passes resize the wrapper, not the chart.
    m_tempChart = HXTempChart::initWithStartTemp(kTemperatureStart, kTemperatureEnd, {},
        {0, 25, screen.width, screen.height - kChartTop - 25 - 40});
    m_chartViewWrapper->addSubview(m_tempChart);
}

void TemperatureController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    loadDataFromServer();
}

void TemperatureController::loadDataFromServer()
{
    // Only the stored list is emptied here; the gauge goes on showing the earlier reading until
    // takeToday accepts a new one.
    m_todayArr.clear();
    // The handlers hold the screen weakly, so a pending request does not keep it alive and a late
    // reply is dropped. shared_from_this needs the screen to be owned by a shared_ptr, as make()
    // provides.
    std::weak_ptr<TemperatureController> weak = std::static_pointer_cast<TemperatureController>(shared_from_this());
    TemperatureTodayInterface today;
    today.init();
    TemperatureBusiness::getTemperatureFromServer(today,
        [weak](std::vector<TemperatureTodayModel> readings) {
            if (auto screen = weak.lock())
                screen->takeToday(std::move(readings));
        },
        [](const std::optional<std::string>&) {});
    TemperatureHistoryInterface history;
    history.init();
    TemperatureBusiness::getTemperatureHistoryFromServer(history,
        [weak](TemperatureHistoryModel model) {
            const auto self = weak.lock();
            if (!self)
                return;
            // The array is replaced even by an empty line, but initChart then returns early and
            // the chart keeps its curve.
            self->m_tempDataArray = model.line;
            self->initChart();
            // A reply without a single count is a broken one: the counts shown stay.
            if (model.normal || model.fever || model.low_temperature)
                self->setStaticData(model);
        },
        [](const std::optional<std::string>& text) { platform::Log::write(kTextHistoryFailed + text.value_or("")); });
}

void TemperatureController::takeToday(std::vector<TemperatureTodayModel> readings)
{
    // A first reading the gauge refuses is no reading of today: neither kept nor its time shown
    // beside the earlier reading's value.
    if (readings.empty() || !TemperatureView::accepts(readings.front().temperature.value_or("")))
        return;
    m_todayArr = std::move(readings);
    m_temperatureView->setTemperature(m_todayArr.front().temperature.value_or(""));
    m_temperatureView->setTimeStr(m_todayArr.front().time.value_or(""));
}

// Gives one point per reading, in the same order, so an unusable reading still keeps its date and
// time. "36.5" is drawn at 36.5, while "33.9", "43.1" and an absent temperature become kNotDrawn.
// The gauge is wider at the top: it compares whole degrees and so takes "43.1".
std::vector<HXTempModel> TemperatureController::chartPoints(const std::vector<TemperaturePointModel>& readings)
{
    std::vector<HXTempModel> points;
    for (const auto& reading : readings) {
        const auto plain = TemperatureBands::plainReading(reading.temperature.value_or(""));
        const auto value = static_cast<float>(plain.value_or(0));
        const bool inRange = plain && value >= kTemperatureStart && value <= kTemperatureEnd;
        points.emplace_back(reading.date, inRange ? value : HXTempModel::kNotDrawn, reading.time);
    }
    return points;
}

void TemperatureController::initChart()
{
    if (m_tempDataArray.empty())
        return;
    m_tempChart->setData(chartPoints(m_tempDataArray));
}

void TemperatureController::setStaticData(const TemperatureHistoryModel& history)
{
    m_highTempLabel->setText(withValue(kTextFeverDaysFormat, history.fever));
    m_normalTempLabel->setText(withValue(kTextNormalDaysFormat, history.normal));
    m_lowTempLabel->setText(withValue(kTextLowDaysFormat, history.low_temperature));
}

// Safe to call before loadView has made the labels, as it then returns early. The three counts
// share the width equally: at 375 each column is 125 wide, starting at 0, 125 and 250.
void TemperatureController::viewDidLayoutSubviews()
{
    auto root = view();
    if (!root || !m_timeLabel)
        return;
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    m_timeLabel->setFrame({16, kTopBarsHeight + 12, width - 32, 20});
    m_temperatureView->setFrame({0, kTopBarsHeight + 40, width, 140});
    const double column = width / 3;
    m_highTempLabel->setFrame({0, 252, column, 30});
    m_normalTempLabel->setFrame({column, 252, column, 30});
    m_lowTempLabel->setFrame({2 * column, 252, column, 30});
    m_chartViewWrapper->setFrame({0, kChartTop, width, height - kChartTop});
}

}

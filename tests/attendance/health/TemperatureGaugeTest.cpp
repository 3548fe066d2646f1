/*
 * Checks how the gauge view turns a temperature text into a marker, value box, coloured number and
 * advice. setTemperature passes a reading through a gate first; a refused one leaves the view as
 * it was, so a fresh gauge stays hidden and a used one keeps its last reading. setTimeStr fills
 * the time label on its own.
 */
#include "attendance/health/TemperatureBands.h"
#include "attendance/health/TemperatureView.h"
#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"

#include <gtest/gtest.h>

namespace {

using vq::TemperatureView;

class TemperatureGauge : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Screen::main().reset();
        gauge = TemperatureView::make();
        // The 200 given here is not kept: the first test expects the laid-out gauge to be 375
        // wide.
        gauge->setFrame({0, 0, 200, 140});
        gauge->layoutIfNeeded();
    }

    double barWidth() const { return gauge->tempatureView()->bounds().width(); }
    // True when marker and value box are both visible.
    bool readingShown() const { return !gauge->yuanView()->isHidden() && !gauge->dushuView()->isHidden(); }

    std::shared_ptr<TemperatureView> gauge;
};

TEST_F(TemperatureGauge, SpansTheScreenAndHidesTheMarkerUntilAReading)
{
    EXPECT_EQ(gauge->bounds().width(), 375);
    EXPECT_EQ(barWidth(), 315);
    EXPECT_FALSE(readingShown());
    EXPECT_TRUE(gauge->noticeLabel()->isHidden());
    EXPECT_TRUE(gauge->shuView()->isHidden());
}

TEST_F(TemperatureGauge, ANormalReadingStandsAtATenth)
{
    gauge->setTemperature("36.0");
    EXPECT_TRUE(readingShown());
    EXPECT_EQ(gauge->temperatureLabel()->text(), "36.0");
    EXPECT_EQ(gauge->temperatureLabel()->textColor(), *vq::colorWithHexString("#9cb732"));
    EXPECT_EQ(gauge->noticeLabel()->text(), "宝宝今日体温正常，请放心！");
    // A tenth of the 315-point bar is 31.5; the inset moves it from bar to gauge coordinates.
    EXPECT_NEAR(gauge->yuanViewConstraintX(), 0.1 * barWidth() + TemperatureView::kBarInset, 1e-9);
    // Near the left end the box stays at the gauge's start.
    EXPECT_EQ(gauge->temperViewConstraintX(), TemperatureView::kBarInset);
}

TEST_F(TemperatureGauge, TheTopReadingKeepsTheBoxInside)
{
    gauge->setTemperature("43.0");
    const double W = barWidth();
    EXPECT_NEAR(gauge->yuanViewConstraintX(), W + TemperatureView::kBarInset, 1e-9);
    // The box's right edge meets the bar's end instead of the box centring on the marker.
    EXPECT_NEAR(gauge->temperViewConstraintX(), W - gauge->dushuView()->bounds().width() + TemperatureView::kBarInset, 1e-9);
    EXPECT_EQ(gauge->noticeLabel()->text(), "宝宝体温超高很危险，请尽快降温并检查！");
}

TEST_F(TemperatureGauge, AReadingPastTheLastBandShowsAsTheLastBand)
{
    gauge->setTemperature("37.6");
    gauge->setTemperature("43.6");
    EXPECT_EQ(gauge->temperatureLabel()->text(), "43.6");
    EXPECT_EQ(gauge->noticeLabel()->text(), "宝宝体温超高很危险，请尽快降温并检查！");
    EXPECT_EQ(gauge->temperatureLabel()->textColor(), *vq::colorWithHexString("#b74a42"));
}

TEST_F(TemperatureGauge, ReadingsOutsideTheGateChangeNothing)
{
    for (const char* reading : {"33.9", "44.2", "", "体温"}) {
        gauge->setTemperature(reading);
        EXPECT_FALSE(readingShown()) << reading;
    }
    // An accepted reading goes first, so that the refused 44.2 has something it must leave alone.
    gauge->setTemperature("36.5");
    gauge->setTemperature("44.2");
    EXPECT_EQ(gauge->temperatureLabel()->text(), "36.5");
}

TEST_F(TemperatureGauge, TheTimeShowsHourAndMinute)
{
    // Hour and minute are the last four digits, 0815; a text too short for them leaves both blank
    // around the colon.
    gauge->setTimeStr("202512130815");
    EXPECT_EQ(gauge->timeLabel()->text(), "08:15测量");
    gauge->setTimeStr("2025");
    EXPECT_EQ(gauge->timeLabel()->text(), ":测量");
}

}

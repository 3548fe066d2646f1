/*
 * Pins the band lookup, rounding and arithmetic behind the temperature gauge, with no view
 * involved. A table of readings goes through oneDecimal, bandOf, then band and markerOffset, so
 * advice, colour and marker are judged on the same rounded value. Separate tests cover a reading
 * below the first band, the clamping of the value box and the lenient number parsing.
 */
#include "attendance/health/TemperatureBands.h"

#include <gtest/gtest.h>

namespace {

using vq::TemperatureBands;

constexpr double kGaugeWidth = 300;

// markerShare is a fraction of the gauge's width, not points: 37.0 expects 0.1 + 0.6 * 0.5 = 0.4,
// which is 120 on a gauge 300 wide.
struct BandRow {
    double reading;
    const char* advice;
    const char* colour;
    double markerShare;
};

class TemperatureBandTable : public ::testing::TestWithParam<BandRow> {};

TEST_P(TemperatureBandTable, AdviceColourAndMarker)
{
    const auto& row = GetParam();
    // Rounding comes before the lookup: 35.96 becomes 36.0, and its row expects the normal band.
    const double t = TemperatureBands::oneDecimal(row.reading);
    const auto index = TemperatureBands::bandOf(t);
    ASSERT_TRUE(index);
    EXPECT_STREQ(TemperatureBands::band(*index).advice, row.advice);
    EXPECT_STREQ(TemperatureBands::band(*index).colour, row.colour);
    EXPECT_NEAR(TemperatureBands::markerOffset(t, kGaugeWidth), row.markerShare * kGaugeWidth, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Readings, TemperatureBandTable, ::testing::Values(
    BandRow{34.0, "宝宝体温过低，请注意观察！", "#e6a82e", 0},
    BandRow{35.0, "宝宝体温过低，请注意观察！", "#e6a82e", 0.1 * 2 / 3},
    BandRow{36.0, "宝宝今日体温正常，请放心！", "#9cb732", 0.1},
    BandRow{35.96, "宝宝今日体温正常，请放心！", "#9cb732", 0.1},
    BandRow{37.0, "宝宝今日体温正常，请放心！", "#9cb732", 0.1 + 0.6 * 0.5},
    BandRow{37.5, "宝宝体温在低热范围，请注意观察！", "#f77b4a", 0.7},
    BandRow{38.0, "宝宝体温在高热范围，请尽快降温并检查！", "#e15549", 0.8},
    BandRow{40.5, "宝宝体温超高很危险，请尽快降温并检查！", "#b74a42", 0.9},
    BandRow{43.0, "宝宝体温超高很危险，请尽快降温并检查！", "#b74a42", 1.0},
    // Above the last band: still the last band, the marker at the gauge's end.
    BandRow{43.6, "宝宝体温超高很危险，请尽快降温并检查！", "#b74a42", 1.0}));

TEST(TemperatureBandEdges, BelowTheFirstBandThereIsNone)
{
    EXPECT_FALSE(TemperatureBands::bandOf(33.9));
    EXPECT_EQ(TemperatureBands::markerOffset(33.9, kGaugeWidth), 0);
}

TEST(TemperatureBandEdges, TheValueBoxStaysInsideTheGauge)
{
    const double box = 64;
    EXPECT_EQ(TemperatureBands::boxOffset(0, kGaugeWidth, box), 0);
    EXPECT_EQ(TemperatureBands::boxOffset(32, kGaugeWidth, box), 0);
    // The box is centred on the marker, 150 - 64 / 2 = 118; at 290 that would give 258, so it
    // stops at 300 - 64 = 236.
    EXPECT_EQ(TemperatureBands::boxOffset(150, kGaugeWidth, box), 118);
    EXPECT_EQ(TemperatureBands::boxOffset(290, kGaugeWidth, box), kGaugeWidth - box);
    EXPECT_EQ(TemperatureBands::boxOffset(kGaugeWidth, kGaugeWidth, box), kGaugeWidth - box);
}

TEST(TemperatureBandEdges, TextsReadAsThePhoneReadsThem)
{
    EXPECT_EQ(TemperatureBands::leadingNumber("36.5度"), 36.5);
    EXPECT_EQ(TemperatureBands::leadingNumber("abc"), 0);
    EXPECT_EQ(TemperatureBands::decimalText(35.96), "36.0");
}

}

#pragma once

#include <optional>
#include <string>

namespace vq {

// The five temperature bands of the gauge and the chart: advice text, colour and where the
// gauge's marker stands. Readings above the last band count as the last band, so the gauge and
// the chart never fall back to an earlier reading's look.
class TemperatureBands {
public:
    struct Band {
        const char* advice;
        const char* colour;
    };

    static constexpr int kCount = 5;

    // The band of a reading of at least 34; none below it.
    static std::optional<int> bandOf(double t);
    static const Band& band(int index);
    // The marker's offset on a gauge of width W.
    static double markerOffset(double t, double W);
    // The value box of width l centred over the marker g and kept inside the gauge.
    static double boxOffset(double g, double W, double l);
    // The reading taken to one decimal ("%.1f" and read back): 35.96 is 36.0.
    static double oneDecimal(double t);
    // A reading as the thermometer sends it: digits with at most one decimal point and digits
    // after it ("36", "36.5"), between 0 and 100. Anything else ("36e5", "36,5", "inf", " 36")
    // is no reading at all, for the gauge and the chart alike.
    static std::optional<double> plainReading(const std::string& text);
    // The number a text begins with, as the phone reads a float out of text; 0 without one.
    static double leadingNumber(const std::string& text);
    // "%.1f" of the value.
    static std::string decimalText(double value);
};

}

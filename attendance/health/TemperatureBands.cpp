/*
 * Sorts a temperature into one of five bands, turns it into a position along a gauge, and converts
 * readings to and from text. markerOffset picks its formula by the index bandOf returns, while
 * boxOffset keeps a box within the width it is given. The functions share only constant tables, so
 * they can be called in any order.
 */
#include "attendance/health/TemperatureBands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vq {

namespace {

constexpr TemperatureBands::Band kBands[TemperatureBands::kCount] = {
    {"宝宝体温过低，请注意观察！", "#e6a82e"},
    {"宝宝今日体温正常，请放心！", "#9cb732"},
    {"宝宝体温在低热范围，请注意观察！", "#f77b4a"},
    {"宝宝体温在高热范围，请尽快降温并检查！", "#e15549"},
    {"宝宝体温超高很危险，请尽快降温并检查！", "#b74a42"},
};

constexpr double kLowerBounds[TemperatureBands::kCount] = {34, 36, 37.5, 38, 40.5};

}

std::optional<int> TemperatureBands::bandOf(double t)
{
    if (t < kLowerBounds[0])
        return std::nullopt;
    int index = 0;
    while (index + 1 < kCount && t >= kLowerBounds[index + 1])
        ++index;
    return index;
}

const TemperatureBands::Band& TemperatureBands::band(int index)
{
    return kBands[std::clamp(index, 0, kCount - 1)];
}

double TemperatureBands::markerOffset(double t, double W)
{
    const auto index = bandOf(t);
    if (!index)
        return 0;
    double g = 0;
    switch (*index) {
    case 0:
        g = 0.1 * W * (t - 34) * 2 / 3;
        break;
    case 1:
        g = 0.1 * W + 0.6 * W * (t - 36) * 0.5;
        break;
    case 2:
        g = 0.7 * W + 0.1 * W * (t - 37.5);
        break;
    case 3:
        g = 0.8 * W + 0.1 * W * (t - 38) * 0.5;
        break;
    default:
        g = 0.9 * W + 0.1 * W * (t - 40.5) * 2 / 5;
        break;
    }
    // Above 43 the last formula runs past the end, 45 giving 1.08 W, and is held at W.
    return std::min(g, W);
}

double TemperatureBands::boxOffset(double g, double W, double l)
{
    const double m = l / 2;
    // The box is centred on g unless an end is in the way: with W 300 and l 80, g of 30, 120 and
    // 280 gives 0, 80 and 220.
    if (g <= m)
        return 0;
    if (g + m < W)
        return g - m;
    return W - l;
}

double TemperatureBands::oneDecimal(double t)
{
    // Rounding goes through the printed text, so the number matches what decimalText shows.
    return leadingNumber(decimalText(t));
}

std::optional<double> TemperatureBands::plainReading(const std::string& text)
{
    constexpr std::size_t kMostWholeDigits = 3;
    constexpr std::size_t kMostDecimals = 3;
    constexpr double kHighestPlausible = 100;
    const auto point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string decimals = point == std::string::npos ? std::string() : text.substr(point + 1);
    const auto allDigits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Digits are checked before parsing because strtod alone would accept signs, exponents and
    // trailing text. A second point fails too, as a non-digit among the decimals.
    if (whole.empty() || whole.size() > kMostWholeDigits || !allDigits(whole))
        return std::nullopt;
    if (point != std::string::npos && (decimals.empty() || decimals.size() > kMostDecimals || !allDigits(decimals)))
        return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    if (value > kHighestPlausible)
        return std::nullopt;
    return value;
}

double TemperatureBands::leadingNumber(const std::string& text)
{
    // Text with no number at its start gives 0.
    return std::strtod(text.c_str(), nullptr);
}

std::string TemperatureBands::decimalText(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

}

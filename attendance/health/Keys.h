#pragma once

// Names and texts of the health (temperature) screen.

namespace vq {

// Texts
inline constexpr const char* kTextHealthTitle = "健康";
inline constexpr const char* kTextTodayTemperatureFormat = "%@ 今日体温";
inline constexpr const char* kTextFeverDaysFormat = "发热 %@天";
inline constexpr const char* kTextNormalDaysFormat = "正常 %@天";
inline constexpr const char* kTextLowDaysFormat = "低温 %@天";
inline constexpr const char* kTextMeasuredAtFormat = "%@:%@测量";
inline constexpr const char* kTextPointFormat = "%@ 体温%.1f°C";
inline constexpr const char* kTextNoData = "无数据";
inline constexpr const char* kTextHistoryFailed = "体温历史获取失败:";

// The chart's and the gauge's temperature range, in degrees Celsius
inline constexpr float kTemperatureStart = 34;
inline constexpr float kTemperatureEnd = 43;

// Colours
inline constexpr const char* kColorAxisText = "#99A3AE";
inline constexpr const char* kColorAxisLine = "#CBCBCB";
inline constexpr const char* kColorLine = "#9CB732";
inline constexpr const char* kColorLabelBox = "#FFE48F";
inline constexpr const char* kColorLabelText = "#4E4C47";

}

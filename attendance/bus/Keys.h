/*
 * Holds the constants that the safety-bus screen and its cells share. Being inline, they can be
 * included by many sources and still have one definition. Record codes are compared as exact text,
 * formats are filled in at their placeholder, and colours are parsed from hex when a view is
 * painted.
 */
#pragma once

#include "core/Keys.h"

// Names and texts of the safety-bus screen: screen names, record codes, labels.

namespace vq {

// Screens
inline constexpr const char* kNibAttendanceBusCell = "AttendanceBusTableViewCell";
inline constexpr const char* kNibPretermitCell = "PretermitTableViewCell";

// Halves of the day and the record kinds within them
inline constexpr const char* kBusEnter = "enter";
// Together with kBusEnter, the values AttendanceTimeModel::isKind compares with enterOrleave.
inline constexpr const char* kBusLeave = "leave";
// The type codes are text, not numbers: "01" would not match "1".
inline constexpr const char* kBusTypeBoard = "1";
inline constexpr const char* kBusTypeAlight = "2";
inline constexpr const char* kBusTypeEntered = "3";
inline constexpr const char* kBusTypeLeft = "4";
// The timeline cell shows the arrival as confirmed only for this type.
inline constexpr const char* kBusTypeHome = "5";
inline constexpr const char* kBusLastModel = "yes";
inline constexpr const char* kBusPushService = "7";
// Same text as kBusLastModel but a separate constant, so either can change alone.
inline constexpr const char* kBusIsPush = "yes";

// Texts
inline constexpr const char* kTextSafetyBusTitle = "安全校车";
// Keep exactly one %@ in each format: the timeline cell replaces the first and would show a second
// as it stands.
inline constexpr const char* kTextBoardFormat = "上车时间：%@";
inline constexpr const char* kTextAlightFormat = "下车时间：%@";
inline constexpr const char* kTextEnteredFormat = "入园时间：%@";
inline constexpr const char* kTextLeftFormat = "离园时间：%@";
inline constexpr const char* kTextToday = "今天";
inline constexpr const char* kTextEnterBadge = "入园";
inline constexpr const char* kTextLeaveBadge = "离园";
inline constexpr const char* kTextDeparture = "出发";
inline constexpr const char* kTextWaitEnter = "等待入园";
inline constexpr const char* kTextWaitLeave = "等待离园";
inline constexpr const char* kTextBabySafe = "宝宝已安全到家";
inline constexpr const char* kTextHome = "到家";
inline constexpr const char* kTextConfirmHome = "确认到家";
inline constexpr const char* kTextNoRecord = "暂无校车记录";
inline constexpr const char* kTextBackToToday = "回到今天";
inline constexpr const char* kTextDayFailed = "网络不给力哦！";
inline constexpr const char* kTextDayFailedDetail = "校车记录没有加载出来";
inline constexpr const char* kTextRetry = "重新加载";

// Images
inline constexpr const char* kImageCalendar = "日历";
inline constexpr const char* kImageDepartureGreen = "出发-绿";
inline constexpr const char* kImageDepartureGrey = "出发-灰";
inline constexpr const char* kImageHomeGrey = "园所-灰";
inline constexpr const char* kImageHomeGreen = "园所-绿";

// Colours
inline constexpr const char* kColorAccent = "#9dbf9a";
// Colours appear with and without a leading #; the cells hand both forms to the same parser.
inline constexpr const char* kBusColorGreen = "81b653";
inline constexpr const char* kColorBlue = "5d9ad3";
inline constexpr const char* kColorConfirm = "f06d4a";
inline constexpr const char* kColorMorningNow = "daedc9";
inline constexpr const char* kColorAfternoonNow = "d1e2f2";
inline constexpr const char* kColorDarkText = "333333";
inline constexpr const char* kColorGreyText = "999999";
inline constexpr const char* kColorRule = "#dcdcdc";
inline constexpr const char* kColorRestDay = "bababa";
inline constexpr const char* kColorPage = "#F2F2F2";

}

/*
 * Holds the constants the attendance code shares: names of images, files, tables, defaults and
 * screens, the status codes, the shown texts and the colours. They are inline constexpr, so all
 * including files use one definition. Most are plain character pointers: compare them with a
 * std::string or an optional of one, because == between two pointers compares addresses, not text.
 */
#pragma once

#include "platform/ui/ScreenKey.h"

// Names and texts of the attendance screens and their caches.

namespace vq {

// Month caches in the caches folder.
// The fold button's images: the month shows / the month is folded.
inline constexpr const char* kAttImageFoldUp = "上拉";
inline constexpr const char* kAttImageFoldDown = "下";
// Each name stands for one file holding a whole dictionary of months, so the two must differ.
// After a rename the new file is simply missing, and months cached under the old name are no
// longer read.
inline constexpr const char* kAttArchiveAttendanceHoliday = "ATTENDANCEHOLIDAY.archive";
inline constexpr const char* kAttArchiveAttendanceList = "ATTENDANCELIST.archive";

// Teacher side's tables.
inline constexpr const char* kAttTableAttentLeave = "Attent_Leave_Table";
inline constexpr const char* kAttTableStudentInfo = "studentInofo";
inline constexpr int kAttAttentLeaveMaxRows = 10;

// User defaults.
inline constexpr const char* kAttDefaultAttendanceMonth = "attendance";  // month whose records last arrived
inline constexpr const char* kAttDefaultAbsent = "absent";
// Has the same characters as the shown text kAttTextLeaveDone but is a separate constant:
// rewording the screen must leave stored names alone.
inline constexpr const char* kAttDefaultAbsentSent = "请假成功";
inline constexpr const char* kAttDefaultLeaveTime = "时间";
inline constexpr const char* kAttDefaultPhotoBrowsing = "图片浏览";

// Codes.
inline constexpr const char* kAttTypeSignedIn = "1";
inline constexpr const char* kAttTypeSignedOut = "2";
inline constexpr const char* kAttTypeLeave = "3";
inline constexpr const char* kAttTypeAbsent = "0";
// A digit has its meaning from its field: "1" is signed in as an attendance type, sick as a leave
// type and rest in a month plan. The codes are texts because the models hold these fields as
// texts.
inline constexpr const char* kAttLeaveSick = "1";
inline constexpr const char* kAttLeavePersonal = "0";
inline constexpr const char* kAttPlanSchoolDay = "0";
inline constexpr const char* kAttPlanRest = "1";
// Either code marks a rest day, so a test against kAttPlanRest alone misses "2".
inline constexpr const char* kAttPlanRestToo = "2";

// Screen names.
inline constexpr platform::ui::ScreenKey kAttScreenAskLeave{"AskLeaveViewController"};
inline constexpr platform::ui::ScreenKey kAttScreenAttendanceImage{"AttendanceImageViewController"};
inline constexpr const char* kAttPageCaleadar = "考勤页";
inline constexpr const char* kAttPageAskLeave = "考勤阶段请假页";

// Texts of the attendance calendar.
inline constexpr const char* kAttTextToday = "今天";
inline constexpr const char* kAttTextAskLeave = "请假";
// The text carries its own line break, so the label that shows it needs room for at least two
// lines.
inline constexpr const char* kAttTextLeaveHint = "点击日历可进行单日请假，可申请3个自\n然月的假期，当日之前的日期不能请假。";
inline constexpr const char* kAttTextLeaveSent = "请假条发送成功";
inline constexpr const char* kAttTextLeaveFailed = "请假失败，请重试";
inline constexpr const char* kAttTextOnlyThreeMonths = "您只能请3个月内的假期";
inline constexpr const char* kAttTextNoPastDays = "不能选择今天以前的日期";
inline constexpr const char* kAttTextAlreadyIn = "已经入园，不能再请假了";
inline constexpr const char* kAttTextAlreadyLeave = "已经请过假了";
inline constexpr const char* kAttTextNoRestDays = "不能选择休假日期";
inline constexpr const char* kAttTextSick = "病假";
inline constexpr const char* kAttTextPersonal = "事假";
inline constexpr const char* kAttTextPresent = "出勤";
inline constexpr const char* kAttTextNotSignedIn = "未签到";
inline constexpr const char* kAttTextExpected = "应到";
inline constexpr const char* kAttTextArrived = "已到";
inline constexpr const char* kAttTextAbsentCount = "缺勤";
inline constexpr const char* kAttTextPopupTitle = "请假";
inline constexpr const char* kAttTextCancel = "取消";
inline constexpr const char* kAttTextOk = "确定";

// Texts of the multi-day leave screen.
inline constexpr const char* kAttTextChooseTime = "选择时间";
inline constexpr const char* kAttTextStart = "开始";
inline constexpr const char* kAttTextEnd = "结束";
inline constexpr const char* kAttTextMonthSuffix = "月";
inline constexpr const char* kAttTextSending = "正在发送请假条...";
inline constexpr const char* kAttTextLeaveDone = "请假成功";
inline constexpr const char* kAttTextSend = "发送";
inline constexpr const char* kAttTextFirstDay = "开始时间";
inline constexpr const char* kAttTextLastDay = "结束时间";

// Colours.
inline constexpr const char* kAttColorAccent = "#9dbf9a";
// The colours here start with "#", while AttendancesModel::attendanceColor() returns its hex
// without one.
inline constexpr const char* kAttColorRule = "#dcdcdc";
inline constexpr const char* kAttColorPage = "#F2F2F2";
inline constexpr const char* kAttColorChosen = "#87ac67";
inline constexpr const char* kAttColorLeave = "#f6b300";
inline constexpr const char* kAttColorAbsent = "#ef7474";
inline constexpr const char* kAttColorRestNumber = "#bababa";

}

#pragma once

// Names and texts of the attendance screens and their caches.

namespace vq {

// Month caches in the caches folder.
inline constexpr const char* kArchiveAttendanceHoliday = "ATTENDANCEHOLIDAY.archive";
inline constexpr const char* kArchiveAttendanceList = "ATTENDANCELIST.archive";

// Teacher side's tables.
inline constexpr const char* kTableAttentLeave = "Attent_Leave_Table";
inline constexpr const char* kTableStudentInfo = "studentInofo";
inline constexpr int kAttentLeaveMaxRows = 10;

// User defaults.
inline constexpr const char* kDefaultAttendanceMonth = "attendance";  // month whose records last arrived
inline constexpr const char* kDefaultAbsent = "absent";
inline constexpr const char* kDefaultAbsentSent = "请假成功";
inline constexpr const char* kDefaultLeaveTime = "时间";
inline constexpr const char* kDefaultPhotoBrowsing = "图片浏览";

// Codes.
inline constexpr const char* kTypeSignedIn = "1";
inline constexpr const char* kTypeSignedOut = "2";
inline constexpr const char* kTypeLeave = "3";
inline constexpr const char* kTypeAbsent = "0";
inline constexpr const char* kLeaveSick = "1";
inline constexpr const char* kLeavePersonal = "0";
inline constexpr const char* kPlanSchoolDay = "0";
inline constexpr const char* kPlanRest = "1";
inline constexpr const char* kPlanRestToo = "2";

// Screen names.
inline constexpr const char* kScreenCaleadar = "CaleadarViewController";
inline constexpr const char* kScreenAskLeave = "AskLeaveViewController";
inline constexpr const char* kScreenAttendanceImage = "AttendanceImageViewController";
inline constexpr const char* kPageCaleadar = "考勤页";
inline constexpr const char* kPageAskLeave = "考勤阶段请假页";

// Texts of the attendance calendar.
inline constexpr const char* kTextToday = "今天";
inline constexpr const char* kTextAskLeave = "请假";
inline constexpr const char* kTextLeaveHint = "点击日历可进行单日请假，可申请3个自\n然月的假期，当日之前的日期不能请假。";
inline constexpr const char* kTextLeaveSent = "请假条发送成功";
inline constexpr const char* kTextLeaveFailed = "请假失败，请重试";
inline constexpr const char* kTextOnlyThreeMonths = "您只能请3个月内的假期";
inline constexpr const char* kTextNoPastDays = "不能选择今天以前的日期";
inline constexpr const char* kTextAlreadyIn = "已经入园，不能再请假了";
inline constexpr const char* kTextAlreadyLeave = "已经请过假了";
inline constexpr const char* kTextNoRestDays = "不能选择休假日期";
inline constexpr const char* kTextSick = "病假";
inline constexpr const char* kTextPersonal = "事假";
inline constexpr const char* kTextPresent = "出勤";
inline constexpr const char* kTextNotSignedIn = "未签到";
inline constexpr const char* kTextExpected = "应到";
inline constexpr const char* kTextArrived = "已到";
inline constexpr const char* kTextAbsentCount = "缺勤";
inline constexpr const char* kTextPopupTitle = "请假";
inline constexpr const char* kTextCancel = "取消";
inline constexpr const char* kTextOk = "确定";

// Texts of the multi-day leave screen.
inline constexpr const char* kTextChooseTime = "选择时间";
inline constexpr const char* kTextStart = "开始";
inline constexpr const char* kTextEnd = "结束";
inline constexpr const char* kTextMonthSuffix = "月";
inline constexpr const char* kTextSending = "正在发送请假条...";
inline constexpr const char* kTextLeaveDone = "请假成功";
inline constexpr const char* kTextChooseType = "请选择请假类型";
inline constexpr const char* kTextSend = "发送";
inline constexpr const char* kTextFirstDay = "开始时间";
inline constexpr const char* kTextLastDay = "结束时间";

// Colours.
inline constexpr const char* kColorAccent = "#9dbf9a";
inline constexpr const char* kColorRule = "#dcdcdc";
inline constexpr const char* kColorPage = "#F2F2F2";
inline constexpr const char* kColorChosen = "#87ac67";
inline constexpr const char* kColorLeave = "#f6b300";
inline constexpr const char* kColorAbsent = "#ef7474";
inline constexpr const char* kColorRestNumber = "#bababa";

}

#pragma once

namespace vq {

// The value of the user default "图片浏览" while the attendance photo screen embeds a browser.
inline constexpr const char* kPhotoBrowsingAttendance = "考勤";

// Whether the user default "图片浏览" holds "考勤" now. The browser asks anew at every step that
// depends on it, so a change while a browser is open affects only later steps.
bool isAttendanceBrowsing();

}

#pragma once

namespace vq {

// Registers the attendance calendar, the multi-day leave and the attendance photos by their class
// names (the mine tab opens "CaleadarViewController").
void registerAttendanceCalendarScreens();

}

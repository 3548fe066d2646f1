/*
 * Hands the shared screen registry a factory for each of three attendance screens, keyed by screen
 * name, so that a screen can be opened by its name alone; a factory makes its controller only when
 * it is called.
 */
#include "attendance/records/AttendanceCalendarScreens.h"

#include "attendance/records/AskLeaveViewController.h"
#include "attendance/records/AttendanceImageViewController.h"
#include "attendance/records/CaleadarViewController.h"
#include "attendance/records/Keys.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

void registerAttendanceCalendarScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    registry.registerStoryboard(kScreenAttendance, [] { return CaleadarViewController::make(); });
    registry.registerStoryboard(kAttScreenAskLeave, [] { return AskLeaveViewController::make(); });
    registry.registerStoryboard(kAttScreenAttendanceImage, [] { return AttendanceImageViewController::make(); });
}

}

#include "attendance/records/AttendanceCalendarScreens.h"

#include "attendance/records/AskLeaveViewController.h"
#include "attendance/records/AttendanceImageViewController.h"
#include "attendance/records/CaleadarViewController.h"
#include "attendance/records/Keys.h"
#include "platform/ui/ScreenRegistry.h"

namespace vq {

void registerAttendanceCalendarScreens()
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    registry.registerStoryboard(kScreenCaleadar, [] { return CaleadarViewController::make(); });
    registry.registerStoryboard(kScreenAskLeave, [] { return AskLeaveViewController::make(); });
    registry.registerStoryboard(kScreenAttendanceImage, [] { return AttendanceImageViewController::make(); });
}

}

/*
 * Registers the screens of every folder through one plain list of calls, which `prepareClient`
 * runs before `launchClient` starts the application. Each screens header included here has its
 * matching call below, so a new folder needs both an include and a call.
 */
#include "app/Screens.h"

#include "account/AccountScreens.h"
#include "attendance/bus/BusScreens.h"
#include "attendance/health/HealthScreens.h"
#include "attendance/devices/DevicesScreens.h"
#include "attendance/video/VideoScreens.h"
#include "attendance/records/AttendanceCalendarScreens.h"
#include "classcircle/ClassCircleScreens.h"
#include "contacts/contactbook/ContactBookScreens.h"
#include "classcircle/familyactive/FamilyActiveScreens.h"
#include "contacts/discover/DiscoverScreens.h"
#include "shell/CoreScreens.h"

namespace vq {

void registerClientScreens()
{
    registerAccountScreens();
    registerBusScreens();
    registerHealthScreens();
    registerDeviceScreens();
    registerVideoScreens();
    registerContactBookScreens();
    registerFamilyActiveScreens();
    registerDiscoverScreens();
    registerAttendanceCalendarScreens();
    registerClassCircleScreens();
    registerCoreScreens();
}

}

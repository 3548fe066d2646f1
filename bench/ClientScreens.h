#pragma once

// Every screen of the client registered by name, as the client registers them at launch, so a
// benchmark's tab shell opens the real screens (the feed, the publish page, ...).
#include "account/AccountScreens.h"
#include "attendance/bus/BusScreens.h"
#include "attendance/devices/DevicesScreens.h"
#include "attendance/health/HealthScreens.h"
#include "attendance/records/AttendanceCalendarScreens.h"
#include "attendance/video/VideoScreens.h"
#include "classcircle/ClassCircleScreens.h"
#include "classcircle/familyactive/FamilyActiveScreens.h"
#include "contacts/contactbook/ContactBookScreens.h"
#include "contacts/discover/DiscoverScreens.h"
#include "shell/CoreScreens.h"

namespace vqbench {

inline void registerClientScreens()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    vq::registerAccountScreens();
    vq::registerBusScreens();
    vq::registerHealthScreens();
    vq::registerDeviceScreens();
    vq::registerVideoScreens();
    vq::registerContactBookScreens();
    vq::registerFamilyActiveScreens();
    vq::registerDiscoverScreens();
    vq::registerAttendanceCalendarScreens();
    vq::registerClassCircleScreens();
    vq::registerCoreScreens();
}

}

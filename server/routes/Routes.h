#pragma once

namespace vq::server {

class StandInServer;

// One function per feature file in server/routes/; registerRoutes calls them all.
void registerRoutes(StandInServer&);

void addCommonRoutes(StandInServer&);
void addPushRoutes(StandInServer&);
void addConfigurationRoutes(StandInServer&);
void addImageRoutes(StandInServer&);
void addVersionRoutes(StandInServer&);
void addAccountRoutes(StandInServer&);
void addClassCircleRoutes(StandInServer&);
void addMomentRoutes(StandInServer&);
void addPageRoutes(StandInServer&);
void addSafetyRoutes(StandInServer&);
void addDeviceRoutes(StandInServer&);
void addCameraRoutes(StandInServer&);
void addContactBookRoutes(StandInServer&);
void addMailboxRoutes(StandInServer&);
void addFamilyActivityRoutes(StandInServer&);
void addDiscoverRoutes(StandInServer&);
void addAttendanceRoutes(StandInServer&);
void addMineRoutes(StandInServer&);
void addTransferRoutes(StandInServer&);

}

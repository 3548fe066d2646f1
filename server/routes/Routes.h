#pragma once

#include <memory>

namespace vq::server {

class AccountBook;
class StandInServer;

// One function per feature file in server/routes/; registerRoutes calls them all.
void registerRoutes(StandInServer&);

void addCommonRoutes(StandInServer&);
void addPushRoutes(StandInServer&);
// The member page's order is confirmed against the accounts the sign-in road keeps.
void addConfigurationRoutes(StandInServer&, std::shared_ptr<AccountBook>);
void addImageRoutes(StandInServer&);
void addVersionRoutes(StandInServer&);
void addAccountRoutes(StandInServer&, std::shared_ptr<AccountBook>);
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

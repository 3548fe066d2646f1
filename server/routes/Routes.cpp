#include "server/routes/Routes.h"

namespace vq::server {

void registerRoutes(StandInServer& server)
{
    addCommonRoutes(server);
    addPushRoutes(server);
    addConfigurationRoutes(server);
    addImageRoutes(server);
    addVersionRoutes(server);
    addAccountRoutes(server);
    addClassCircleRoutes(server);
    addMomentRoutes(server);
    // Before the pages' files: the archive's template page is each family's own.
    addMineRoutes(server);
    addPageRoutes(server);
    addSafetyRoutes(server);
    addDeviceRoutes(server);
    addCameraRoutes(server);
    addContactBookRoutes(server);
    addMailboxRoutes(server);
    addFamilyActivityRoutes(server);
    addDiscoverRoutes(server);
    addAttendanceRoutes(server);
    addTransferRoutes(server);
}

}

#include "server/routes/Routes.h"

namespace vq::server {

void registerRoutes(StandInServer& server)
{
    addCommonRoutes(server);
    addConfigurationRoutes(server);
    addImageRoutes(server);
    addVersionRoutes(server);
}

}

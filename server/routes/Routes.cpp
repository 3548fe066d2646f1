/*
 * Registers the server's routes feature by feature. One account book is made here and shared by
 * the configuration and account routes, so both work on the same accounts.
 */
#include "server/routes/Routes.h"

#include "server/AccountBook.h"
#include "server/StandInServer.h"

namespace vq::server {

void registerRoutes(StandInServer& server)
{
    // The book gets its fixture through a function that refers to the server, so the server must
    // outlive the book.
    auto accounts = std::make_shared<AccountBook>([&server] { return server.fixture("accounts"); }, server.accessTokens());
    addCommonRoutes(server);
    addPushRoutes(server);
    addConfigurationRoutes(server, accounts);
    addImageRoutes(server);
    addVersionRoutes(server);
    addAccountRoutes(server, accounts);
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

/*
 * Keeps the process's service clients in one static object, made on the first call of shared().
 */
#include "shell/OutsideServices.h"

namespace vq {

OutsideServices& OutsideServices::shared()
{
    static OutsideServices services;
    return services;
}

OutsideServices::OutsideServices()
{
    reset();
}

void OutsideServices::setPushTransport(std::shared_ptr<platform::PushTransport> transport)
{
    // A null transport leaves no push client.
    m_pushClient = transport ? std::make_shared<platform::PushClient>(std::move(transport)) : nullptr;
}

// The constructor uses this too, so a reset gives the starting state. References taken from the
// accessors before it are no longer valid.
void OutsideServices::reset()
{
    m_pushClient.reset();
    m_pageAnalytics = std::make_unique<platform::PageAnalytics>();
    m_issueReporter = std::make_unique<platform::IssueReporter>();
    m_linkAnalytics = std::make_unique<platform::LinkAnalytics>();
    m_urlOpener = std::make_unique<platform::URLOpener>();
}

}

#pragma once

#include "platform/devices/IssueReporter.h"
#include "platform/devices/LinkAnalytics.h"
#include "platform/devices/PageAnalytics.h"
#include "platform/devices/PushClient.h"
#include "platform/devices/PushTransport.h"
#include "platform/devices/URLOpener.h"

#include <memory>

namespace vq {

// The outside services' clients, one each for the process: the push client, the page-view
// analytics, the issue reporter, the link analytics and the opener of outside links. The application delegate starts them;
// screens and the root chooser use them. Main thread.
class OutsideServices {
public:
    static OutsideServices& shared();

    // Absent until a push service is given (the client's start-up, or a test).
    std::shared_ptr<platform::PushClient> pushClient() const { return m_pushClient; }
    // A new push client on this service; the old one stops.
    void setPushTransport(std::shared_ptr<platform::PushTransport> transport);

    platform::PageAnalytics& pageAnalytics() { return *m_pageAnalytics; }
    platform::IssueReporter& issueReporter() { return *m_issueReporter; }
    platform::LinkAnalytics& linkAnalytics() { return *m_linkAnalytics; }
    platform::URLOpener& urlOpener() { return *m_urlOpener; }

    // Fresh, unstarted clients and no push service (test isolation).
    void reset();

private:
    OutsideServices();

    std::shared_ptr<platform::PushClient> m_pushClient;
    std::unique_ptr<platform::PageAnalytics> m_pageAnalytics;
    std::unique_ptr<platform::IssueReporter> m_issueReporter;
    std::unique_ptr<platform::LinkAnalytics> m_linkAnalytics;
    std::unique_ptr<platform::URLOpener> m_urlOpener;
};

}

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Opens links outside the application (the phone would hand them to the browser or the store).
// Here there is nothing to hand them to: it takes web addresses only and records what it opened,
// in order. Main thread.
class URLOpener {
public:
    using Handoff = std::function<void(const std::string& url)>;

    // False, with a log line, for anything but an "http" or "https" address. Opened links are
    // recorded and handed off.
    bool open(const std::string& url);

    // A desktop session hands the links to the desktop's browser. Main thread; empty to stop.
    static void setHandoff(Handoff handoff);

    const std::vector<std::string>& openedURLs() const { return m_opened; }

private:
    std::vector<std::string> m_opened;
};

}

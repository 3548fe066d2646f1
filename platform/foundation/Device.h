#pragma once

#include <mutex>
#include <string>

namespace platform {

// The device the client runs on.
class Device {
public:
    static Device& currentDevice();

    // A random identifier made on first use and kept under the sandbox's preferences folder, so it
    // stays the same across launches of one installation (upper-case UUID text).
    std::string identifierForVendor();

    // The platform version the client reports and compares against ("7.0" and later behaviour).
    std::string systemVersion() const;
    void setSystemVersion(std::string version);

private:
    mutable std::mutex m_mutex;
    std::string m_systemVersion = "10.0";
};

}

#pragma once

#include <string>

namespace vq {

// Where the version checks ask: the beta service's API, download and manifest hosts, the
// application store and the application's store identifier. Deployment values from the client
// settings ("beta_api_host", ...); the application or a test may replace them.
struct VersionHosts {
    std::string betaApiHost;
    std::string betaDownloadHost;
    std::string betaManifestHost;
    std::string storeHost;
    std::string storeAppId;

    static VersionHosts current();
    static void set(VersionHosts);
    static void useSettings();
};

}

/*
 * Keeps one process-wide set of hosts, read from the client settings at the first request unless
 * one was set before. Callers get a copy, so a later change does not touch hosts already in use.
 */
#include "core/net/VersionHosts.h"

#include "core/config/ClientSettings.h"

#include <mutex>
#include <optional>

namespace vq {

namespace {

std::mutex& hostsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<VersionHosts>& chosen()
{
    static std::optional<VersionHosts> hosts;
    return hosts;
}

// A missing setting becomes an empty text. This runs while current() holds the mutex, so it must
// not call back into VersionHosts.
VersionHosts fromSettings()
{
    const auto& settings = ClientSettings::shared();
    return VersionHosts{settings.text("beta_api_host").value_or(""), settings.text("beta_download_host").value_or(""),
        settings.text("beta_manifest_host").value_or(""), settings.text("store_host").value_or(""),
        settings.text("store_app_id").value_or("")};
}

}

VersionHosts VersionHosts::current()
{
    std::lock_guard lock(hostsMutex());
    if (!chosen())
        chosen() = fromSettings();
    return *chosen();
}

void VersionHosts::set(VersionHosts hosts)
{
    std::lock_guard lock(hostsMutex());
    chosen() = std::move(hosts);
}

void VersionHosts::useSettings()
{
    // Only empties the slot; the next current() reads the settings again.
    std::lock_guard lock(hostsMutex());
    chosen().reset();
}

}

#pragma once

namespace vq {

// The configuration file, shipped as a resource and copied into the caches folder.
inline constexpr const char* kEnvironmentConfigName = "EnvironmentConfig";
inline constexpr const char* kEnvironmentConfigType = "plist";
inline constexpr const char* kEnvironmentConfigFile = "EnvironmentConfig.plist";

inline constexpr const char* kChannelAppStore = "appstore";
inline constexpr const char* kChannelFir = "fir";

}

/*
 * Names the network states that the monitor hands to its subscribers.
 */
#pragma once

namespace platform {

enum class ReachabilityStatus {
    Undetermined = -1,
    NotReachable = 0,
    ViaWWAN = 1,
    ViaWiFi = 2,
};

}

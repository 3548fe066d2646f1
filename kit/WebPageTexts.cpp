/*
 * Chooses the error title afresh from network reachability at each call.
 */
#include "kit/WebPageTexts.h"

#include "core/util/Helpers.h"

namespace vq {

const char* webErrorTitle()
{
    return networkIsReachable() ? kWebErrorFailedTitle : kWebErrorOfflineTitle;
}

}

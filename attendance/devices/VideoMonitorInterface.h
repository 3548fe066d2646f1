#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// The cameras of the child's school and class: the common parameters only.
struct VideoMonitorInterface : RequestBaseInterface {
    VQ_JSON_FIELDS_DERIVED(VideoMonitorInterface, RequestBaseInterface)
};

}

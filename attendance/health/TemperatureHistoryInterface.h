#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// The current child's temperature history: the common parameters only.
struct TemperatureHistoryInterface : RequestBaseInterface {
    VQ_JSON_FIELDS_DERIVED(TemperatureHistoryInterface, RequestBaseInterface)
};

}

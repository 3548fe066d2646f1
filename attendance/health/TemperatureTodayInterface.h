#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Today's readings of the current child: the common parameters only.
struct TemperatureTodayInterface : RequestBaseInterface {
    VQ_JSON_FIELDS_DERIVED(TemperatureTodayInterface, RequestBaseInterface)
};

}

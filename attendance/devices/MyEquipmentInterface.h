#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// The device list: the common parameters only (the list screen asks with `api_version` "1.3").
struct MyEquipmentInterface : RequestBaseInterface {
    VQ_JSON_FIELDS_DERIVED(MyEquipmentInterface, RequestBaseInterface)
};

}

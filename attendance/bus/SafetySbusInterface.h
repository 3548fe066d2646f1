#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// The day a bus request is about ("yyyy-MM-dd"), beside the common parameters.
struct SafetySbusInterface : RequestBaseInterface {
    std::optional<std::string> datetime;

    VQ_JSON_FIELDS_DERIVED(SafetySbusInterface, RequestBaseInterface, datetime)
};

}

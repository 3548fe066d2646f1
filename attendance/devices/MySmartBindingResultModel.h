#pragma once

#include "core/net/RequestBaseResult.h"

namespace vq {

// The record of a binding reply: the first element of its "data". `device_type` is not read from
// the reply: the scanner puts the type it sent there.
struct MySmartBindingResultModel : RequestBaseResult {
    std::optional<std::string> _id;
    std::optional<std::string> device_id;
    std::optional<std::string> student_id;
    std::optional<std::string> url;
    std::optional<std::string> device_type;

    VQ_JSON_FIELDS_DERIVED(MySmartBindingResultModel, RequestBaseResult, _id, device_id, student_id, url, device_type)
};

}

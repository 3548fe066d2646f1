#pragma once

#include "platform/foundation/Value.h"
#include "platform/json/Json.h"

namespace vq {

// Between property-list values and JSON, for files the JSON mapper reads and writes. Dates become
// seconds since 1970, data is dropped (null), JSON null stays null.
class PlistJson {
public:
    static platform::Json toJson(const platform::Value& value);
    static platform::Value toValue(const platform::Json& json);
};

}

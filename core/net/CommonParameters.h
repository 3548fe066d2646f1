#pragma once

#include "core/net/RequestBaseInterface.h"
#include "platform/json/JsonMapper.h"

namespace vq {

// The parameter dictionary of any parameter object: present fields only, in declaration order.
template <class Interface>
platform::Json keyValuesOf(const Interface& interface)
{
    return platform::json::keyValues(interface);
}

// The key-values of a parameter object made now.
inline platform::Json freshCommonParameters()
{
    RequestBaseInterface interface;
    interface.init();
    return keyValuesOf(interface);
}

}

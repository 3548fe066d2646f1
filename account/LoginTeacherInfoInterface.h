#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// The parent record (and teacher record) request: the common parameters alone.
struct LoginTeacherInfoInterface : RequestBaseInterface {
    VQ_JSON_FIELDS_DERIVED(LoginTeacherInfoInterface, RequestBaseInterface)
};

}

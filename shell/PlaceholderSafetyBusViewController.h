#pragma once

#include "core/push/SafetyBusScreenFields.h"
#include "shell/PlaceholderViewController.h"

#include <memory>

namespace vq {

// The safety-bus screen until the attendance layer registers its own.
class PlaceholderSafetyBusViewController : public PlaceholderViewController, public SafetyBusScreenFields {
public:
    PlaceholderSafetyBusViewController();
    static std::shared_ptr<PlaceholderSafetyBusViewController> make();
};

}

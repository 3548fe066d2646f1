#pragma once

#include "core/app/PlaceholderViewController.h"
#include "core/push/SafetyBusScreenFields.h"

#include <memory>

namespace vq {

// The safety-bus screen until the attendance layer registers its own.
class PlaceholderSafetyBusViewController : public PlaceholderViewController, public SafetyBusScreenFields {
public:
    PlaceholderSafetyBusViewController();
    static std::shared_ptr<PlaceholderSafetyBusViewController> make();
};

}

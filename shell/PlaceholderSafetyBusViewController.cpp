#include "shell/PlaceholderSafetyBusViewController.h"

#include "core/Keys.h"

namespace vq {

PlaceholderSafetyBusViewController::PlaceholderSafetyBusViewController() : PlaceholderViewController(kStoryboardSafetyBus.name()) {}

std::shared_ptr<PlaceholderSafetyBusViewController> PlaceholderSafetyBusViewController::make()
{
    return std::make_shared<PlaceholderSafetyBusViewController>();
}

}

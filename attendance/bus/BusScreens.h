#pragma once

namespace vq {

// The safety-bus screen under its storyboard name, for the mine page and the push intake.
void registerBusScreens();

}

#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The child-safety chapter: the safety bus from the mine tab with an arrival-home confirmation,
// the bus screen a bus push message raises, and the health screen with its gauge and chart.
bool walkSafety(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

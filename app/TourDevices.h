#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The smart devices and the cameras, as the mine tab opens them: the brand page, the device list,
// binding the demo watch from a generated QR image, its device page, the camera list and a live
// camera.
bool walkDevices(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

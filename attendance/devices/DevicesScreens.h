#pragma once

namespace vq {

// Registers the smart-device screens under their storyboard names (the devices home that the
// mine page opens, the device list, the binding storyboard) and their nibs. Called once at
// start-up, before the shell's placeholders.
void registerDeviceScreens();

}

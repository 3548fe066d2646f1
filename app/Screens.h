#pragma once

namespace vq {

// Registers every folder's screens, once, before the first screen is chosen. Static libraries drop self-registering objects, so the
// client lists each folder's call here.
void registerClientScreens();

}

#pragma once

namespace vq {

// Registers the discover tab ("DiscoverViewController"), its article pages and the collections
// list under their class names, replacing any placeholder. Called once at start-up.
void registerDiscoverScreens();

}

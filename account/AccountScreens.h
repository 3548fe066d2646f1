#pragma once

namespace vq {

// Registers the account screens under their storyboard names ("LoginViewController"), replacing
// any placeholder. Called once at start-up, before the first screen is chosen.
void registerAccountScreens();

}

#pragma once

namespace vq {

// The health screen under its name, for the mine page.
void registerHealthScreens();

}

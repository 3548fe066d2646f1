#pragma once

namespace vq {

// Registers the camera list that the mine page opens ("VideoControlListTableViewController"),
// the player and the camera cell's nib. Called once at start-up, before the shell's placeholders.
void registerVideoScreens();

}

#pragma once

namespace vq {

// Registers the family-activity list and detail screens under their class names
// ("FamilyActiveTableViewController", "FamilyActiveDetailTableViewController"). Called once at
// start-up, before the shell's placeholders.
void registerFamilyActiveScreens();

}

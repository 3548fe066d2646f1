#pragma once

namespace vq {

// Registers the class circle's screens by the names the shell opens: the feed of the first tab.
void registerClassCircleScreens();

}

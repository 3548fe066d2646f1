#pragma once

namespace vq {

// Registers the screens the core reaches by name, with placeholders for those of layers not yet
// built. The client calls each layer's registration in layer order (core first), so a later
// layer replaces a placeholder by registering the same name. Static libraries drop
// self-registering objects, hence the explicit call.
void registerCoreScreens();

}

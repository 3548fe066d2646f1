#pragma once

namespace vq {

// Registers placeholders for the screens the core reaches by name (the login screen, the
// safety-bus screen, the tab screens, the publish page) that no layer has registered yet. Each
// layer has one such call (registerAccountScreens(), ...), made by the client at start-up:
// static libraries drop self-registering objects. A layer's own registration replaces a placeholder whenever it runs;
// a placeholder never replaces a real screen.
void registerCoreScreens();

}

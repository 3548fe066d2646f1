#pragma once

#include <memory>
#include <string>

namespace vq {

class AppDelegate;

// What every run needs before the launch: the text context, the faces the first screens paint
// with (loading on a worker meanwhile), the layers' hooks and the client's screens by key.
// Starts threads.
void prepareClient();

// Starts the client as the phone starts the application: outside services connected to the
// configured server, then the application's launch and activation.
std::shared_ptr<AppDelegate> launchClient();

// The class name of the key window's root screen, empty when there is none.
std::string rootName(const std::shared_ptr<AppDelegate>& delegate);

// Runs the main loop until the root screen is the named one (false when it does not come).
bool waitForRoot(const std::shared_ptr<AppDelegate>& delegate, const std::string& name);

}

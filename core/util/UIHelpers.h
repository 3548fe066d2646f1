#pragma once

#include "platform/graphics/Font.h"

#include <string>

namespace vq {

// A system alert with one button "好的" that only closes it. Main thread.
void showAlert(const std::string& title, const std::string& message);
// The alert shown before a request or a page load when there is no network.
void showNoNetworkAlert();

// The system font at scaledLength(x) points.
platform::Font scaledSystemFont(double x);

}

#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// A system alert with one button "好的" that only closes it. Main thread.
void showAlert(const std::string& title, const std::string& message);
// The alert shown before a request or a page load when there is no network.
void showNoNetworkAlert();

// The system font at scaledLength(x) points.
platform::Font scaledSystemFont(double x);

// The images under the temporary image folder at `relativePath`: every image of a directory (in
// the order the file system lists them) or the one image of a file; what does not decode is
// left out, and a missing path gives an empty list.
std::vector<std::shared_ptr<const platform::Image>> loadTempClassNewsImages(const std::string& relativePath);

}

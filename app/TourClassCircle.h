#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The class circle's chapter: the feed with photos, a category, and a pull-down that brings in
// moments the stand-in server gained meanwhile.
bool walkClassCircle(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The mine tab, its settings and about page, and the growth archive.
bool walkMine(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

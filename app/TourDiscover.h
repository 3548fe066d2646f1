#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The discover chapter: the discover tab, an article from it, collecting that article, and the
// collections list the mine tab opens.
bool walkDiscover(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The family activities, opened by name as the mine tab opens them: the list, a hand-in with a
// photo from the album, and the detail screen of an activity with handed-in photos.
bool walkFamilyActivities(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

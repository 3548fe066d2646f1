#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The attendance chapter: the month, the day records folded up over a week, a one-day leave and
// the multi-day leave screen, opened from the mine tab by the calendar's registered name.
bool walkAttendance(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

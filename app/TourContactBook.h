#pragma once

#include <memory>

namespace vq {

class AppDelegate;
class Tour;

// The contacts tab, the contact book, the principal's mailbox and a letter sent to it.
bool walkContactBook(const std::shared_ptr<AppDelegate>& delegate, Tour& tour);

}

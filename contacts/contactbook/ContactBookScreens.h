#pragma once

namespace vq {

// The contacts tab, the contact book and the principal's mailbox, by the names the shell and the
// mine page open them with.
void registerContactBookScreens();

}

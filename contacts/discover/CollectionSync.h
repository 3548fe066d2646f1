#pragma once

namespace vq {

// Lets the after-login sync's collections request land in "Collection_Table" through the
// collections business. Called once at start-up.
void connectCollectionSync();

}

#pragma once

#include <webkit2/webkit2.h>

namespace platform::web {

// What every page of the client carries beside its own: the bridge's handler and its two scripts
// (the relay in the client's script world, the page-side API in the page's), the handler and
// scripts that tell what the engine refused the page on its own, and the look without scroll bars. A new manager, owned by the caller.
WebKitUserContentManager* newPageContent();

}

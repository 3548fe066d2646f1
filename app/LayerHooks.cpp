#include "app/LayerHooks.h"

#include "classcircle/ClassNewsBusiness.h"
#include "contacts/discover/CollectionSync.h"
#include "shell/ShellSteps.h"
#include "kit/Hub.h"

namespace vq {

void installLayerHooks()
{
    // The kit into the core services.
    Hub::installErrorOverlayHook();
    // The shell into the core services.
    installShellSteps();
    // The features into the kit and the core services.
    ClassNewsBusiness::connectPhotoBrowserSaveReport();
    connectCollectionSync();
}

}

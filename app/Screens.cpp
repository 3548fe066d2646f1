#include "app/Screens.h"

#include "account/AccountScreens.h"
#include "classcircle/ClassNewsBusiness.h"
#include "contacts/discover/CollectionSync.h"
#include "contacts/discover/DiscoverScreens.h"
#include "core/app/CoreScreens.h"

namespace vq {

void registerClientScreens()
{
    registerAccountScreens();
    registerDiscoverScreens();
    registerCoreScreens();
    // The kit's photo browser reports saved photos through the class circle's request.
    ClassNewsBusiness::connectPhotoBrowserSaveReport();
    // The after-login sync's collections reply lands in the collections table.
    connectCollectionSync();
}

}

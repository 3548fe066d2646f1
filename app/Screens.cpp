#include "app/Screens.h"

#include "account/AccountScreens.h"
#include "classcircle/ClassCircleScreens.h"
#include "classcircle/ClassNewsBusiness.h"
#include "core/app/CoreScreens.h"

namespace vq {

void registerClientScreens()
{
    registerAccountScreens();
    registerClassCircleScreens();
    registerCoreScreens();
    // The kit's photo browser reports saved photos through the class circle's request.
    ClassNewsBusiness::connectPhotoBrowserSaveReport();
}

}

#include "app/Screens.h"

#include "account/AccountScreens.h"
#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/familyactive/FamilyActiveScreens.h"
#include "core/app/CoreScreens.h"

namespace vq {

void registerClientScreens()
{
    registerAccountScreens();
    registerFamilyActiveScreens();
    registerCoreScreens();
    // The kit's photo browser reports saved photos through the class circle's request.
    ClassNewsBusiness::connectPhotoBrowserSaveReport();
}

}

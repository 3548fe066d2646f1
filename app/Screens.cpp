#include "app/Screens.h"

#include "account/AccountScreens.h"
#include "classcircle/ClassNewsBusiness.h"
#include "contacts/contactbook/ContactBookScreens.h"
#include "core/app/CoreScreens.h"

namespace vq {

void registerClientScreens()
{
    registerAccountScreens();
    registerContactBookScreens();
    registerCoreScreens();
    // The kit's photo browser reports saved photos through the class circle's request.
    ClassNewsBusiness::connectPhotoBrowserSaveReport();
}

}

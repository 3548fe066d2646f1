/*
 * Passes web addresses to the caller's opener and answers the rest with an alert.
 */
#include "core/net/UpdateLink.h"

#include "core/util/UIHelpers.h"
#include "platform/net/WebAddress.h"

namespace vq::UpdateLink {

void follow(const std::string& link, const std::function<void(const std::string& address)>& open)
{
    // Calling an empty std::function throws, so a web address without an opener ends in the alert
    // too.
    if (platform::isWebAddress(link) && open) {
        open(link);
        return;
    }
    showAlert(kCannotOpenTitle, kCannotOpenMessage);
}

}

#include "core/net/UpdateLink.h"

#include "core/util/UIHelpers.h"

namespace vq::UpdateLink {

bool isWebAddress(const std::string& link)
{
    return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
}

void follow(const std::string& link, const std::function<void(const std::string& address)>& open)
{
    if (isWebAddress(link) && open) {
        open(link);
        return;
    }
    showAlert(kCannotOpenTitle, kCannotOpenMessage);
}

}

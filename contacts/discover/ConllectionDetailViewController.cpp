/*
 * Supplies the marked address a collection's page is opened with, and takes the marker off the
 * address the web view reports, so the base controller gets the plain one.
 */
#include "contacts/discover/ConllectionDetailViewController.h"

#include "contacts/discover/DiscoverKeys.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/WebView.h"

namespace vq {

std::string ConllectionDetailViewController::markedAddress(const std::string& address)
{
    const char* joint = address.find('?') == std::string::npos ? "?" : "&";
    return address + joint + kFavouriteMarker;
}

std::string ConllectionDetailViewController::unmarkedAddress(const std::string& address)
{
    const auto marker = address.find(kFavouriteMarker);
    if (marker == std::string::npos)
        return address;
    // One less than the marker's place drops the joint too: "a?id=3&source_flag=mobile_fav"
    // becomes "a?id=3". At place 0 there is no joint, and 0 - 1 would wrap round and keep the
    // whole text.
    return address.substr(0, marker == 0 ? 0 : marker - 1);
}

void ConllectionDetailViewController::viewDidLoad()
{
    CollectablePageController::viewDidLoad();
    // This page's bar is there, hidden, from the start.
    disCoverBtn();
}

const char* ConllectionDetailViewController::pageViewName() const
{
    return kPageViewConllectionDetail;
}

double ConllectionDetailViewController::collectBarTop() const
{
    return platform::Screen::main().size().height - kCollectBarHeight;
}

std::string ConllectionDetailViewController::loadedAddress(platform::ui::WebView& webView) const
{
    return unmarkedAddress(webView.url());
}

}

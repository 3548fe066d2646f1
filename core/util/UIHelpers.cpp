/*
 * Builds the client's simple alerts and its scaled system font; the no-network alert is showAlert
 * with fixed texts, and the font size comes from scaledLength.
 */
#include "core/util/UIHelpers.h"

#include "core/util/Helpers.h"
#include "platform/ui/AlertView.h"

namespace vq {

void showAlert(const std::string& title, const std::string& message)
{
    platform::ui::AlertView::make(title, message, {}, std::string("好的"))->show();
}

void showNoNetworkAlert()
{
    showAlert("没有互联网连接", "您现在没有连接到互联网。请检查一下您的网络连接，再试一次。");
}

platform::Font scaledSystemFont(double x)
{
    return platform::Font::systemFont(scaledLength(x));
}

}

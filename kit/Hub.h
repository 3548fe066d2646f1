#pragma once

#include "platform/ui/ProgressHUD.h"

#include <memory>
#include <string>

namespace vq {

// The overlay helpers every screen reports waiting, success and failure with. A missing view
// means the key window. Main thread.
class Hub {
public:
    static constexpr const char* kSuccessIcon = "hub_success_icon";
    static constexpr const char* kErrorIcon = "hub_error_icon";

    using HUD = platform::ui::ProgressHUD;
    using ViewPtr = std::shared_ptr<platform::ui::View>;

    // Hides the key window's topmost overlay, then adds a spinner overlay (at least 200 x 100,
    // label 14, detail 17) that removes itself when hidden. Null without a view or key window.
    static std::shared_ptr<HUD> hudToView(ViewPtr view);
    // A waiting overlay that stays until its caller changes or hides it.
    static std::shared_ptr<HUD> showMessage(const std::string& text, ViewPtr view = {});
    static void showSuccess(const std::string& text, ViewPtr view = {});
    static void showError(const std::string& text, ViewPtr view = {});
    // Picture overlay with the named icon, hidden after 1.0 s.
    static void show(const std::string& text, const std::string& icon, ViewPtr view = {});
    static void showMessageWithAutoHide(const std::string& text, ViewPtr view = {});
    // Text only, font 15, no minimum size, hidden after the delay.
    static void showMessageWithNoneIcon(const std::string& text, double delay, ViewPtr view = {});
    static void showMessage(const std::string& text, double delay, ViewPtr view = {});
    static void showMessage(const std::string& text, const std::string& detail, const std::string& icon, double delay,
                            ViewPtr view = {});
    // 0 success icon, 1 error icon, 2 text only; any other type leaves the texts alone.
    static void changeHubType(HUD& hud, int type);
    static void hideHUDForView(ViewPtr view);
    static void hideHUD();
    // Without the common factory: label, removal on hide and a darkened background.
    static std::shared_ptr<HUD> showMessag(const std::string& text, ViewPtr view = {});

    // Lets the reachability callback show its error overlay through showError.
    static void installErrorOverlayHook();
};

}

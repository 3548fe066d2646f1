/*
 * Gathers the title and detail texts of the overlays showing on a window and looks for a message
 * among them.
 */
#pragma once

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vqtest {

// The texts of every overlay showing on the window, title then detail.
inline std::vector<std::string> overlayTextsOn(platform::ui::Window& window)
{
    std::vector<std::string> texts;
    // shared_from_this() needs a window already owned by a shared_ptr.
    for (const auto& hud : platform::ui::ProgressHUD::allHUDsForView(window.shared_from_this()))
        if (hud->isShowing()) {
            texts.push_back(hud->labelText());
            texts.push_back(hud->detailsLabelText());
        }
    return texts;
}

// Compares whole texts, so part of a message isn't found.
inline bool showsOverlayOn(platform::ui::Window& window, const std::string& text)
{
    const auto texts = overlayTextsOn(window);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}

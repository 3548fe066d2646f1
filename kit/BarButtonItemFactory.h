#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

using BarItemAction = std::function<void()>;

// Navigation-bar items made from a plain button, so that every back, close, send and save item
// has the same fonts and colours. Images are named design images; an absent or empty title or
// name leaves that part out. The action runs on touch up inside.
std::shared_ptr<platform::ui::BarButtonItem> itemWithTitle(const std::optional<std::string>& title,
    const std::optional<std::string>& normalImage, const std::optional<std::string>& highlightedImage, BarItemAction action);
// A title item in "#9dbf9a" ("#AAAAAA" while disabled).
std::shared_ptr<platform::ui::BarButtonItem> itemWithTitle(const std::string& title, BarItemAction action);
// The first factory with the given colour for the title's normal state.
std::shared_ptr<platform::ui::BarButtonItem> itemWithTitle(const std::optional<std::string>& title,
    const std::optional<std::string>& normalImage, const std::optional<std::string>& highlightedImage, BarItemAction action,
    platform::Color titleColor);

}

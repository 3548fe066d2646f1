#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>


namespace platform::ui {

class View;

// An item of a navigation bar or toolbar: a title, an image, or a custom view (usually a button
// that carries its own target-action).
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    // Title text look of every item without a custom view, for the whole process (the
    // platform's appearance setting). Absent values leave the bar's defaults.
    struct Appearance {
        std::optional<Font> titleFont;
        std::optional<Color> titleColor;
    };
    static Appearance& appearance();

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<const Image> image, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image> image) { m_image = std::move(image); }
    const std::shared_ptr<View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    bool isEnabled() const { return m_enabled; }
    // Reaches the view a bar shows for the item too: a control turns disabled (its disabled look,
    // no touches), any other view stops taking touches.
    void setEnabled(bool enabled);
    // The bar tells the item which view it made for it, so later state changes reach that view.
    void setShownView(const std::shared_ptr<View>& view);
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }

    void setAction(Action action) { m_action = std::move(action); }
    // Runs the item's action, as a tap on the bar would (nothing when disabled).
    void trigger();

private:
    std::string m_title;
    std::shared_ptr<const Image> m_image;
    std::shared_ptr<View> m_customView;
    std::weak_ptr<View> m_shownView;
    bool m_enabled = true;
    long m_tag = 0;
    Action m_action;
};

}

#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// The platform's own button for one tab item: picture over title, and the item's badge.
class TabBarItemButton : public Control {
public:
    explicit TabBarItemButton(std::shared_ptr<TabBarItem> item);
    ~TabBarItemButton() override;
    std::string className() const override { return "TabBarItemButton"; }

    const std::shared_ptr<TabBarItem>& item() const { return m_item; }
    const std::shared_ptr<Label>& titleLabel() const { return m_title; }
    const std::shared_ptr<ImageView>& imageView() const { return m_image; }
    // Shown while the item has a badge value.
    const std::shared_ptr<Label>& badgeLabel() const { return m_badge; }

    void layoutSubviews() override;

protected:
    void stateDidChange() override;
    void didMoveToSuperview() override;

private:
    void refresh();

    std::shared_ptr<TabBarItem> m_item;
    TabBarItem::Token m_badgeToken = 0;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<Label> m_badge;
};

// The bar along the bottom of a tab bar controller. The platform's item buttons are ordinary
// subviews: code may remove them or lay its own views over them. Once code has removed them,
// later item changes keep them out: a bar of its own laid over this one stays the only one.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    explicit TabBar(const Rect& frame = {});
    static std::shared_ptr<TabBar> make(const Rect& frame = {});
    std::string className() const override { return "TabBar"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    // Rebuilds the item buttons; they are shown unless code removed the earlier ones.
    void setItems(std::vector<std::shared_ptr<TabBarItem>>);
    std::shared_ptr<TabBarItem> selectedItem() const { return m_selected.lock(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>&);
    // The item buttons that are still subviews.
    std::vector<std::shared_ptr<TabBarItemButton>> itemButtons() const;
    // A tap on an item button.
    void setOnSelect(std::function<void(std::size_t index)> onSelect) { m_onSelect = std::move(onSelect); }

    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color) { m_barTintColor = color; setNeedsDisplay(); }
    const std::shared_ptr<const Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<const Image> image) { m_backgroundImage = std::move(image); setNeedsDisplay(); }
    const std::shared_ptr<const Image>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<const Image> image) { m_shadowImage = std::move(image); setNeedsDisplay(); }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; setNeedsDisplay(); }

    void layoutSubviews() override;
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void willRemoveSubview(View*) override;

private:
    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::vector<std::shared_ptr<TabBarItemButton>> m_buttons;
    std::weak_ptr<TabBarItem> m_selected;
    std::function<void(std::size_t)> m_onSelect;
    std::optional<Color> m_barTintColor;
    std::shared_ptr<const Image> m_backgroundImage;
    std::shared_ptr<const Image> m_shadowImage;
    bool m_translucent = true;
    bool m_rebuilding = false;
    bool m_buttonsRemovedByCode = false;
};

}

#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

// The bar of a navigation controller: the top screen's title (or title view), its left and right
// items, and a back button when there is a screen to go back to and the left side is free.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(const Rect& frame = {});
    static std::shared_ptr<NavigationBar> make(const Rect& frame = {});
    std::string className() const override { return "NavigationBar"; }

    // The bar's background colour (tint of the bar itself) and background image.
    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color) { m_barTintColor = color; setNeedsDisplay(); }
    const std::shared_ptr<const Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<const Image> image) { m_backgroundImage = std::move(image); setNeedsDisplay(); }
    const std::shared_ptr<const Image>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<const Image> image) { m_shadowImage = std::move(image); setNeedsDisplay(); }
    bool isTranslucent() const { return m_translucent; }
    // The screen under a translucent bar reaches up beneath it (see the automatic scroll-view inset).
    void setTranslucent(bool translucent);
    const Font& titleFont() const { return m_titleFont; }
    void setTitleFont(const Font&);
    const Color& titleColor() const { return m_titleColor; }
    void setTitleColor(const Color&);

    // What the bar shows: the top item and, for the back button, the item below it.
    void showItem(NavigationItem* top, NavigationItem* below);
    // The back button's action (the navigation controller pops).
    void setOnBack(std::function<void()> onBack) { m_onBack = std::move(onBack); }

    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    std::shared_ptr<View> titleView() const { return m_titleView; }
    // The back button while it shows, else nullptr.
    std::shared_ptr<Button> backButton() const;
    const std::vector<std::shared_ptr<View>>& leftViews() const { return m_leftViews; }
    const std::vector<std::shared_ptr<View>>& rightViews() const { return m_rightViews; }

    void layoutSubviews() override;
    void draw(GraphicsContext&, const Rect& rect) override;

private:
    void rebuild();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>&);
    void clear();

    std::optional<Color> m_barTintColor;
    std::shared_ptr<const Image> m_backgroundImage;
    std::shared_ptr<const Image> m_shadowImage;
    bool m_translucent = true;
    Font m_titleFont = Font::boldSystemFont(17);
    Color m_titleColor = Color::black();
    NavigationItem* m_top = nullptr;
    NavigationItem* m_below = nullptr;
    std::function<void()> m_onBack;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<Button> m_backButton;
    std::vector<std::shared_ptr<View>> m_leftViews;
    std::vector<std::shared_ptr<View>> m_rightViews;
};

}

/*
 * Shows a navigation item as a bar with a back button or left items, a title, and right items.
 * showItem() stores the item and the one below it and subscribes to the item's changes; that call
 * and each later change run rebuild(), which discards the old views, adds new ones and asks for
 * layout. layoutSubviews() then positions whatever rebuild() left in place. Both items arrive as
 * raw pointers that later rebuilds read again, so they must stay alive until showItem() replaces
 * them.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kEdgeMargin = 8;
constexpr double kItemSpacing = 8;
constexpr const char* kDefaultBackTitle = "返回";

// Item views keep their own size; one left without a width or height (a title button made with
// no image) takes the size its content needs, so that it shows and can be tapped.
Size itemSize(const View& v)
{
    Size size = v.frame().size;
    if (size.width > 0 && size.height > 0)
        return size;
    const Size fits = v.sizeThatFits({0, 0});
    // Each side is filled in separately: a 30 by 0 view stays 30 wide and takes only its height
    // from the content, capped at the bar's.
    if (size.width <= 0)
        size.width = fits.width;
    if (size.height <= 0)
        size.height = std::min(fits.height, NavigationBar::kHeight);
    return size;
}

}

NavigationBar::NavigationBar(const Rect& frame) : View(frame), m_titleLabel(std::make_shared<Label>())
{
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setFont(m_titleFont);
    m_titleLabel->setTextColor(m_titleColor);
}

std::shared_ptr<NavigationBar> NavigationBar::make(const Rect& frame)
{
    return std::make_shared<NavigationBar>(frame);
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
    // The navigation controller lays its screen out again under the changed bar.
    if (auto container = superview())
        container->setNeedsLayout();
}

void NavigationBar::setTitleFont(const Font& font)
{
    m_titleFont = font;
    m_titleLabel->setFont(font);
    // A new font changes the title's width, so its frame must be worked out again; a new colour
    // needs only a repaint.
    setNeedsLayout();
}

void NavigationBar::setTitleColor(const Color& color)
{
    m_titleColor = color;
    m_titleLabel->setTextColor(color);
    setNeedsDisplay();
}

void NavigationBar::showItem(NavigationItem* top, NavigationItem* below)
{
    // Otherwise the item no longer on top would go on rebuilding this bar. For the same item the
    // callback is simply replaced below.
    if (m_top && m_top != top)
        m_top->setOnChange({});
    m_top = top;
    m_below = below;
    if (m_top) {
        // The item can outlive the bar, so its callback must not keep the bar alive or use it once
        // gone. This needs the bar to be owned by a shared_ptr, as make() provides; otherwise the
        // weak pointer is empty and changes do nothing.
        std::weak_ptr<View> weak = weak_from_this();
        m_top->setOnChange([weak] {
            if (auto self = weak.lock())
                static_cast<NavigationBar&>(*self).rebuild();
        });
    }
    rebuild();
}

std::shared_ptr<Button> NavigationBar::backButton() const
{
    // Null as well when the button has been moved out of this bar.
    return m_backButton && m_backButton->superview().get() == this ? m_backButton : nullptr;
}

void NavigationBar::clear()
{
    // A custom view belongs to its item and may have been put under another parent since; it is
    // removed only if it is still here.
    for (auto& v : m_leftViews)
        if (v->superview().get() == this)
            v->removeFromSuperview();
    for (auto& v : m_rightViews)
        if (v->superview().get() == this)
            v->removeFromSuperview();
    if (m_titleView && m_titleView->superview().get() == this)
        m_titleView->removeFromSuperview();
    if (m_backButton)
        m_backButton->removeFromSuperview();
    // The label is kept for the next rebuild, unlike the back button, which is made anew.
    m_titleLabel->removeFromSuperview();
    m_leftViews.clear();
    m_rightViews.clear();
    m_titleView.reset();
    m_backButton.reset();
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    // A custom view is used as it is, with its own look and handling of taps.
    if (item->customView())
        return item->customView();
    auto button = Button::make();
    const auto& look = BarButtonItem::appearance();
    // The shared appearance is read when the button is made, so a later change to it shows after
    // the next rebuild.
    button->titleLabel()->setFont(look.titleFont.value_or(Font::systemFont(17)));
    button->setTitleColor(look.titleColor.value_or(tintColor()));
    button->setTitle(item->title());
    button->setImage(item->image());
    item->setShownView(button);
    // Held weakly so that the button does not keep its item alive; a tap after the item is gone
    // does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addTarget(Control::TouchUpInside, [weakItem](Control&) {
        if (auto it = weakItem.lock())
            it->trigger();
    });
    button->sizeToFit();
    return button;
}

void NavigationBar::rebuild()
{
    clear();
    if (!m_top) {
        setNeedsLayout();
        return;
    }
    for (const auto& item : m_top->leftBarButtonItems())
        if (item)
            m_leftViews.push_back(viewForItem(item));
    for (const auto& item : m_top->rightBarButtonItems())
        if (item)
            m_rightViews.push_back(viewForItem(item));
    // Left items take the back button's place, so the two do not appear together. The left views
    // must be gathered before this test.
    if (m_below && m_leftViews.empty() && !m_top->hidesBackButton()) {
        const auto& back = m_below->backBarButtonItem();
        // The item below names the button: its own back item's title if it has one, otherwise its
        // title. An empty result from either falls back to kDefaultBackTitle.
        std::string title = back ? back->title() : m_below->title();
        m_backButton = Button::make();
        m_backButton->titleLabel()->setFont(BarButtonItem::appearance().titleFont.value_or(Font::systemFont(17)));
        m_backButton->setTitleColor(BarButtonItem::appearance().titleColor.value_or(tintColor()));
        m_backButton->setTitle(title.empty() ? kDefaultBackTitle : title);
        if (back && back->image())
            m_backButton->setImage(back->image());
        std::weak_ptr<View> weak = weak_from_this();
        m_backButton->addTarget(Control::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) {
                // Called through a copy, because going back may change m_onBack while it runs. The
                // locked pointer keeps the bar alive during the call.
                auto onBack = static_cast<NavigationBar&>(*self).m_onBack;
                if (onBack)
                    onBack();
            }
        });
        m_backButton->sizeToFit();
        addSubview(m_backButton);
    }
    if (m_top->titleView()) {
        m_titleView = m_top->titleView();
        addSubview(m_titleView);
    } else {
        m_titleLabel->setText(m_top->title());
        addSubview(m_titleLabel);
    }
    for (auto& v : m_leftViews)
        addSubview(v);
    for (auto& v : m_rightViews)
        addSubview(v);
    // New views have no position in the bar until layoutSubviews() has run.
    setNeedsLayout();
}

void NavigationBar::layoutSubviews()
{
    const double h = bounds().height();
    // Marks where the next view from the left begins: after a 40-wide view at 8 it is 56.
    double left = kEdgeMargin;
    auto placeLeft = [&](View& v) {
        Rect f{{0, 0}, itemSize(v)};
        f.origin = {left, (h - f.height()) / 2};
        v.setFrame(f);
        left += f.width() + kItemSpacing;
    };
    if (auto back = backButton())
        placeLeft(*back);
    for (auto& v : m_leftViews)
        placeLeft(*v);
    // Works inward from the right edge, so the first right item ends up outermost. In a 320-wide
    // bar a 40-wide item starts at 272, and the next one ends at 264.
    double right = bounds().width() - kEdgeMargin;
    for (auto& v : m_rightViews) {
        Rect f{{0, 0}, itemSize(*v)};
        f.origin = {right - f.width(), (h - f.height()) / 2};
        v->setFrame(f);
        right -= f.width() + kItemSpacing;
    }
    // The title is centred on the bar and kept clear of the items on both sides.
    const double side = std::max(left, bounds().width() - right);
    // The wider side is reserved twice to keep the title centred: in a 320-wide bar with left at
    // 100 and right at 312, side is 100 and 120 remains. Crowded sides give 0, not a negative
    // width.
    const double available = std::max(0.0, bounds().width() - 2 * side);
    if (m_titleView) {
        Rect f = m_titleView->frame();
        // With no room left a title view keeps its own width, whereas the label below shrinks to
        // none.
        f.size.width = std::min(f.width(), available > 0 ? available : f.width());
        f.origin = {(bounds().width() - f.width()) / 2, (h - f.height()) / 2};
        m_titleView->setFrame(f);
    } else {
        // A label of one line reports its unwrapped width here, which is then cut to the room
        // available.
        const Size s = m_titleLabel->sizeThatFits({0, 0});
        const double w = std::min(s.width, available);
        m_titleLabel->setFrame({(bounds().width() - w) / 2, (h - s.height) / 2, w, s.height});
    }
}

void NavigationBar::draw(GraphicsContext& context, const Rect&)
{
    // An image takes precedence over the tint colour; with neither, nothing is painted here.
    if (m_backgroundImage)
        context.drawImage(*m_backgroundImage, bounds());
    else if (m_barTintColor)
        context.fillRect(bounds(), *m_barTintColor);
}

}

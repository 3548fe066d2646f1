/*
 * Builds and lays out the buttons of a tab bar, one for each item, and passes their taps on by
 * index. A button copies its item's title, picture and badge into its own subviews and does so
 * again when the badge or the button's state changes. The bar tells its own removals during a
 * rebuild from those made by other code, and after one of the latter it no longer inserts new
 * buttons.
 */
#include "platform/ui/TabBar.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

TabBarItemButton::TabBarItemButton(std::shared_ptr<TabBarItem> item)
    : m_item(std::move(item)), m_title(std::make_shared<Label>()), m_image(std::make_shared<ImageView>()),
      m_badge(std::make_shared<Label>())
{
    m_title->setFont(Font::systemFont(10));
    m_title->setTextAlignment(TextAlignment::Center);
    m_image->setContentMode(ContentMode::Center);
    m_badge->setFont(Font::systemFont(12));
    m_badge->setTextColor(Color::white());
    m_badge->setBackgroundColor(Color::rgb(1, 59 / 255.0, 48 / 255.0));
    m_badge->setTextAlignment(TextAlignment::Center);
    m_badge->setClipsToBounds(true);
}

TabBarItemButton::~TabBarItemButton()
{
    // The item can outlive this button, so the observer must not stay behind in it.
    m_item->removeBadgeObserver(m_badgeToken);
}

void TabBarItemButton::didMoveToSuperview()
{
    // Runs on every move to another superview; the subviews and the badge observer must be added
    // only once. This cannot be done in the constructor, where weak_from_this is still empty.
    if (m_image->superview().get() == this)
        return;
    addSubview(m_image);
    addSubview(m_title);
    addSubview(m_badge);
    // Weak, so the item's observer list does not keep the button alive.
    std::weak_ptr<View> weak = weak_from_this();
    m_badgeToken = m_item->observeBadgeValue([weak](const auto&, const auto&) {
        if (auto self = weak.lock())
            static_cast<TabBarItemButton&>(*self).refresh();
    });
    refresh();
}

void TabBarItemButton::stateDidChange()
{
    refresh();
}

void TabBarItemButton::refresh()
{
    m_title->setText(m_item->title());
    m_title->setTextColor(isSelected() ? tintColor() : Color::gray(0.57));
    // A selected item without a selected picture keeps its plain one.
    auto picture = isSelected() && m_item->selectedImage() ? m_item->selectedImage() : m_item->image();
    m_image->setImage(picture);
    const auto& badge = m_item->badgeValue();
    // A badge value that is present but empty still shows, as a small dot; only a missing value
    // hides the badge.
    m_badge->setHidden(!badge);
    m_badge->setText(badge.value_or(""));
    setNeedsLayout();
}

void TabBarItemButton::layoutSubviews()
{
    const Rect b = bounds();
    m_image->setFrame({0, 4, b.width(), b.height() * 0.6});
    const Size title = m_title->sizeThatFits({0, 0});
    m_title->setFrame({0, b.height() - title.height - 2, b.width(), title.height});
    const Size badge = m_badge->sizeThatFits({0, 0});
    const double h = std::max(18.0, badge.height);
    // The pill is never narrower than it is high: a text 7 wide gives 17, raised to 18 and so a
    // circle, while 30 gives 40. An empty badge is a dot of 10 by 10.
    const double w = m_badge->text().empty() ? 10 : std::max(h, badge.width + 10);
    const double side = m_badge->text().empty() ? 10 : h;
    m_badge->setFrame({b.width() / 2 + 8, 2, w, side});
    m_badge->setCornerRadius(side / 2);
}

TabBar::TabBar(const Rect& frame) : View(frame) {}

std::shared_ptr<TabBar> TabBar::make(const Rect& frame)
{
    return std::make_shared<TabBar>(frame);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    // Lets willRemoveSubview ignore the removals below; without it the bar would take them for
    // code removing its buttons and never show any again.
    m_rebuilding = true;
    for (auto& b : m_buttons)
        if (b->superview().get() == this)
            b->removeFromSuperview();
    m_rebuilding = false;
    m_buttons.clear();
    m_items = std::move(items);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto button = std::make_shared<TabBarItemButton>(m_items[i]);
        std::weak_ptr<View> weak = weak_from_this();
        button->addTarget(Control::TouchUpInside, [weak, i](Control&) {
            if (auto self = weak.lock()) {
                // Runs a copy, so a handler that replaces the callback does not destroy the
                // function it is running in.
                auto onSelect = static_cast<TabBar&>(*self).m_onSelect;
                if (onSelect)
                    onSelect(i);
            }
        });
        // The selection is kept by item, not by index, so it survives a rebuild that still
        // contains that item.
        button->setSelected(m_items[i] == m_selected.lock());
        // Inserting at i puts the buttons at the bottom of the subviews, beneath views that code
        // has laid over the bar. Buttons kept out are still created and held in m_buttons.
        if (!m_buttonsRemovedByCode)
            insertSubview(button, i);
        m_buttons.push_back(button);
    }
    setNeedsLayout();
}

void TabBar::willRemoveSubview(View* subview)
{
    if (m_rebuilding)
        return;
    const bool itemButton = std::any_of(m_buttons.begin(), m_buttons.end(),
                                        [subview](const auto& button) { return button.get() == subview; });
    // Once set this stays set, and removing a single item button is enough.
    m_buttonsRemovedByCode = m_buttonsRemovedByCode || itemButton;
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item)
{
    m_selected = item;
    // Matches by identity; an item that is not in the bar deselects every button.
    for (auto& b : m_buttons)
        b->setSelected(b->item() == item);
}

std::vector<std::shared_ptr<TabBarItemButton>> TabBar::itemButtons() const
{
    std::vector<std::shared_ptr<TabBarItemButton>> shown;
    for (const auto& b : m_buttons)
        if (b->superview().get() == this)
            shown.push_back(b);
    return shown;
}

void TabBar::layoutSubviews()
{
    const auto shown = itemButtons();
    if (shown.empty())
        return;
    // Only the buttons still shown share the width: four left of five on a bar 400 wide get 100
    // each, with no gap.
    const double w = bounds().width() / double(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->setFrame({w * double(i), 0, w, bounds().height()});
}

void TabBar::draw(GraphicsContext& context, const Rect&)
{
    // The image wins over the tint, and the tint over plain white. A translucent bar with neither
    // draws nothing here.
    if (m_backgroundImage)
        context.drawImage(*m_backgroundImage, bounds());
    else if (m_barTintColor)
        context.fillRect(bounds(), *m_barTintColor);
    else if (!m_translucent)
        context.fillRect(bounds(), Color::white());
}

}

/*
 * Builds one button per item and lays them out in rows above the bottom edge of the host view.
 * make() wires the taps, since its callbacks hold weak pointers to the shared menu; the
 * constructor only creates the buttons. m_showing is the shared switch: showing sets it,
 * dismissing clears it before the fade begins, and both the selection and the fade's end check it.
 */
#include "platform/ui/PopMenu.h"

#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kItemSide = 80;
constexpr double kTitleHeight = 24;
constexpr double kBottomMargin = 60;
// The title sits on a dark pill of its own: the dimmed page behind it may be as light as white.
constexpr double kTitlePadding = 8;
constexpr double kTitlePillHeight = 20;

// An item: its icon centred in the square on top, its title centred on the line below. Side by
// side, as a plain button lays them out, an 80-point item leaves the title a few points.
class MenuItemButton : public Button {
public:
    Rect imageRectForContentRect(const Rect&) const override
    {
        const Size icon = imageSize();
        const double width = std::min(icon.width, bounds().width());
        const double height = std::min(icon.height, kItemSide);
        return {(bounds().width() - width) / 2, (kItemSide - height) / 2, width, height};
    }

    // An 80 by 104 item has a 24-point line under the icon square, so the 20-point pill starts at
    // y = 82. A title 40 wide gives a pill 56 wide at x = 12.
    Rect titleRectForContentRect(const Rect&) const override
    {
        const double width = std::min(titleSize().width + 2 * kTitlePadding, bounds().width());
        const double line = std::max(bounds().height() - kItemSide, 0.0);
        const double height = std::min(kTitlePillHeight, line);
        return {(bounds().width() - width) / 2, kItemSide + (line - height) / 2, width, height};
    }
};

}

std::shared_ptr<PopMenu> PopMenu::make(std::vector<Item> items)
{
    auto menu = std::make_shared<PopMenu>(std::move(items));
    std::weak_ptr<PopMenu> weak = menu;
    for (std::size_t i = 0; i < menu->m_items.size(); ++i) {
        menu->m_buttons[i]->addTarget(Control::TouchUpInside, [weak, i](Control&) {
            if (auto self = weak.lock())
                self->select(i);
        });
        menu->addSubview(menu->m_buttons[i]);
    }
    auto tap = TapGestureRecognizer::make([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self)
            return;
        const Point at = recognizer.locationIn(self.get());
        // Taps that land on a button are left to it; dismissing for them here could clear
        // m_showing before select() reads it and lose the choice.
        for (const auto& button : self->m_buttons) {
            if (button->frame().contains(at))
                return;
        }
        self->dismiss();
    });
    // The item buttons keep their own touches.
    tap->setCancelsTouchesInView(false);
    menu->addGestureRecognizer(tap);
    return menu;
}

PopMenu::PopMenu(std::vector<Item> items) : m_items(std::move(items))
{
    setBackgroundColor(Color::black().withAlpha(0.5));
    for (const Item& item : m_items) {
        std::shared_ptr<Button> button = std::make_shared<MenuItemButton>();
        button->setImage(item.icon);
        button->setTitle(item.title);
        button->setTitleColor(Color::white());
        button->titleLabel()->setFont(Font::systemFont(14));
        button->titleLabel()->setTextAlignment(TextAlignment::Center);
        button->titleLabel()->setBackgroundColor(Color::black().withAlpha(0.6));
        button->titleLabel()->setCornerRadius(kTitlePillHeight / 2);
        button->titleLabel()->setClipsToBounds(true);
        button->setBackgroundColor(item.glowColor);
        button->setTag(item.index);
        m_buttons.push_back(std::move(button));
    }
}

void PopMenu::setPerRowItemCount(int count)
{
    // Layout divides by this, so it is at least 1.
    m_perRow = std::max(1, count);
    setNeedsLayout();
}

void PopMenu::showMenuAtView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    view->addSubview(shared_from_this());
    setFrame(view->bounds());
    // Set before the fade-in, so that a fade-out still running finds it true at its end and leaves
    // the menu in place.
    m_showing = true;
    setAlpha(0);
    View::animate(kAnimationDuration, [this] { setAlpha(1); });
    setNeedsLayout();
    layoutIfNeeded();
}

void PopMenu::dismiss()
{
    if (!m_showing)
        return;
    m_showing = false;
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(kAnimationDuration, [this] { setAlpha(0); }, [weak](bool) {
        auto self = weak.lock();
        if (self && !static_cast<PopMenu&>(*self).m_showing)
            self->removeFromSuperview();
    });
}

void PopMenu::select(std::size_t position)
{
    if (!m_showing || position >= m_items.size())
        return;
    // Copied so that the callback's argument outlives the menu should the callback release it. The
    // menu is dismissed first, so a second tap during the fade is ignored.
    const Item item = m_items[position];
    dismiss();
    if (m_selected)
        m_selected(item);
}

void PopMenu::layoutSubviews()
{
    if (auto host = superview())
        setFrame(host->bounds());
    // Fewer items than a full row share the width: 2 items in 320 points get cells of 160. With 5
    // items and 3 per row there are 2 rows, and in a height of 480 the first starts at 480 - 60 -
    // 2 * 104 = 212. The lower limit of 1 keeps an empty menu from dividing by zero.
    const int columns = std::min<int>(m_perRow, std::max<int>(1, int(m_buttons.size())));
    const int rows = (int(m_buttons.size()) + m_perRow - 1) / m_perRow;
    const double cell = bounds().width() / columns;
    const double rowHeight = kItemSide + kTitleHeight;
    const double top = bounds().height() - kBottomMargin - rows * rowHeight;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const int row = int(i) / m_perRow;
        const int column = int(i) % m_perRow;
        m_buttons[i]->setFrame(Rect{cell * column + (cell - kItemSide) / 2, top + row * rowHeight, kItemSide, rowHeight});
    }
}

}

/*
 * Stores what one screen shows in the bar; each change of that content ends in changed(), which
 * calls the one listener. The single-item setters replace a side's whole list and the single-item
 * getters read its first entry, so the lists are the only state.
 */
#include "platform/ui/NavigationItem.h"

namespace platform::ui {

namespace {

// Null becomes an empty list, so setting a null item clears that side.
std::vector<std::shared_ptr<BarButtonItem>> single(std::shared_ptr<BarButtonItem> item)
{
    if (!item)
        return {};
    return {std::move(item)};
}

}

void NavigationItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    m_titleView = std::move(view);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const
{
    return m_left.empty() ? nullptr : m_left.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    setLeftBarButtonItems(single(std::move(item)));
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    m_left = std::move(items);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const
{
    return m_right.empty() ? nullptr : m_right.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    setRightBarButtonItems(single(std::move(item)));
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    m_right = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    m_back = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::changed()
{
    if (m_onChange) {
        // The copy keeps the function alive while it runs, even if the call itself sets another
        // listener.
        auto onChange = m_onChange;
        onChange();
    }
}

}

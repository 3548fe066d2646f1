#include "platform/ui/BarButtonItem.h"

namespace platform::ui {

BarButtonItem::Appearance& BarButtonItem::appearance()
{
    static Appearance shared;
    return shared;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<const Image> image, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

void BarButtonItem::trigger()
{
    if (!m_enabled || !m_action)
        return;
    auto self = shared_from_this();
    auto action = m_action;
    action(*this);
}

}

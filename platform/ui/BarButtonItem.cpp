/*
 * Builds bar items and keeps their enabled state in step with the views that represent them. A
 * custom view and a view made by the bar both receive the current state when attached and again on
 * each change.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Control.h"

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
    item->setCustomView(std::move(view));
    return item;
}

namespace {

void applyEnabled(View& view, bool enabled)
{
    if (auto* control = dynamic_cast<Control*>(&view))
        control->setEnabled(enabled);
    else
        view.setUserInteractionEnabled(enabled);
}

}

void BarButtonItem::setCustomView(std::shared_ptr<View> view)
{
    m_customView = std::move(view);
    // The item may already be disabled when the view arrives, so the state is passed on now. Null
    // just removes the view.
    if (m_customView)
        applyEnabled(*m_customView, m_enabled);
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_customView)
        applyEnabled(*m_customView, enabled);
    // The bar may show the custom view itself, which has been updated above. The weak reference
    // does not keep a discarded view alive.
    if (auto shown = m_shownView.lock(); shown && shown != m_customView)
        applyEnabled(*shown, enabled);
}

void BarButtonItem::setShownView(const std::shared_ptr<View>& view)
{
    m_shownView = view;
    if (view)
        applyEnabled(*view, m_enabled);
}

void BarButtonItem::trigger()
{
    if (!m_enabled || !m_action)
        return;
    // The action may release the last reference to this item or replace its own callback; the
    // local reference and copy keep both alive until it returns. The item must be owned by a
    // shared_ptr.
    auto self = shared_from_this();
    auto action = m_action;
    action(*this);
}

}

/*
 * Shows one child controller's view at a time beneath a tab bar, with the children's order as the
 * tab order. A tap goes from the bar to tabTapped, which may refuse it, then to setSelectedIndex
 * and showSelected, which swaps the views between paired appearance calls. Selecting from code
 * enters at setSelectedIndex and so skips both tap callbacks. Whenever children are added or the
 * bar is replaced, the bar's items are rebuilt from the children.
 */
#include "platform/ui/TabBarController.h"

#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

TabBarController::TabBarController() : m_tabBar(TabBar::make()) {}

std::shared_ptr<TabBarController> TabBarController::make()
{
    return std::make_shared<TabBarController>();
}

void TabBarController::loadView()
{
    auto container = View::make(Screen::main().bounds());
    container->setBackgroundColor(Color::white());
    setView(container);
    container->addSubview(m_tabBar);
    // The controller owns the bar, so the bar's callback holds the controller only weakly; a
    // strong pointer would keep both alive forever.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_tabBar->setOnSelect(platform::weakAction(weak, &TabBarController::tabTapped));
    refreshItems();
    showSelected(kNone);
}

void TabBarController::setTabBar(std::shared_ptr<TabBar> bar)
{
    if (!bar || bar == m_tabBar)
        return;
    if (m_tabBar->superview())
        m_tabBar->removeFromSuperview();
    // The old bar may live on elsewhere; its taps must no longer switch tabs here.
    m_tabBar->setOnSelect({});
    m_tabBar = std::move(bar);
    // Before the view is loaded there is nothing to attach to; loadView then adds and connects
    // whichever bar is set.
    if (auto container = viewIfLoaded()) {
        container->addSubview(m_tabBar);
        std::weak_ptr<ViewController> weak = weak_from_this();
        m_tabBar->setOnSelect(platform::weakAction(weak, &TabBarController::tabTapped));
        container->setNeedsLayout();
    }
    refreshItems();
}

void TabBarController::didAddChild(ViewController*)
{
    // The container must exist before showSelected, which does nothing without one.
    loadViewIfNeeded();
    refreshItems();
    // The first child added becomes the selected one; later ones leave the selection alone.
    if (m_selected == kNone) {
        m_selected = 0;
        showSelected(kNone);
    }
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers)
{
    // Held through the whole removal, so it can still be told that its disappearance has ended
    // once it is no longer a child.
    const auto previous = selectedViewController();
    if (previous && appearance() == Appearance::Appeared)
        previous->beginAppearanceTransition(false, false);
    if (previous)
        if (auto v = previous->viewIfLoaded(); v && v->superview() == viewIfLoaded())
            v->removeFromSuperview();
    // A copy, since removing a child changes the list being walked.
    const auto old = children();
    for (const auto& vc : old)
        vc->removeFromParent();
    if (previous)
        previous->endAppearanceTransition();
    // Reset before adding, so that didAddChild selects the first of the new controllers.
    m_selected = kNone;
    for (const auto& vc : controllers)
        addChild(vc);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    return m_selected < children().size() ? children()[m_selected] : nullptr;
}

void TabBarController::setSelectedViewController(const ViewController* vc)
{
    // A controller that is not a direct child is ignored.
    const auto& list = children();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == vc; });
    if (it != list.end())
        setSelectedIndex(std::size_t(it - list.begin()));
}

void TabBarController::setSelectedIndex(std::size_t index)
{
    // Choosing the current tab again swaps nothing, yet tabTapped still reports it to
    // m_onDidSelect.
    if (index >= children().size() || index == m_selected)
        return;
    const auto previous = m_selected;
    m_selected = index;
    showSelected(previous);
}

void TabBarController::tabTapped(std::size_t index)
{
    if (index >= children().size())
        return;
    // Holds the child while the callbacks run, as they may change the children.
    auto vc = children()[index];
    if (m_shouldSelect && !m_shouldSelect(*vc))
        return;
    setSelectedIndex(index);
    if (m_onDidSelect)
        m_onDidSelect(*vc);
}

void TabBarController::showSelected(std::size_t previousIndex)
{
    auto container = viewIfLoaded();
    if (!container)
        return;
    // Keeps this controller alive while the children's appearance calls run.
    auto self = shared_from_this();
    const auto& list = children();
    auto leaving = previousIndex < list.size() ? list[previousIndex] : nullptr;
    auto arriving = selectedViewController();
    // Off screen the views are swapped without any appearance calls to the children.
    const bool onScreen = appearance() == Appearance::Appeared;
    // Loaded ahead of the appearance calls, so the child already has its view when it is told it
    // will appear.
    if (arriving)
        arriving->loadViewIfNeeded();
    if (onScreen && leaving)
        leaving->beginAppearanceTransition(false, false);
    if (onScreen && arriving)
        arriving->beginAppearanceTransition(true, false);
    // The view is taken out only if it still sits in this container; it may have been moved
    // elsewhere.
    if (leaving)
        if (auto v = leaving->viewIfLoaded(); v && v->superview() == container)
            v->removeFromSuperview();
    if (arriving) {
        auto v = arriving->view();
        v->setFrame(container->bounds());
        // Below the bar, because the child's view fills the whole container and would otherwise
        // cover it.
        container->insertSubviewBelow(v, m_tabBar.get());
    }
    m_tabBar->setSelectedItem(arriving ? arriving->tabBarItem() : nullptr);
    updateTabBarVisibility();
    if (onScreen && leaving)
        leaving->endAppearanceTransition();
    if (onScreen && arriving)
        arriving->endAppearanceTransition();
}

void TabBarController::refreshItems()
{
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& vc : children())
        items.push_back(vc->tabBarItem());
    m_tabBar->setItems(std::move(items));
    // Set after the rebuild, so the selection follows the child's current item.
    if (auto vc = selectedViewController())
        m_tabBar->setSelectedItem(vc->tabBarItem());
}

std::vector<std::shared_ptr<ViewController>> TabBarController::visibleChildren() const
{
    if (auto vc = selectedViewController())
        return {vc};
    return {};
}

bool TabBarController::wantsBarHidden() const
{
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!nav)
        return false;
    const auto& stack = nav->viewControllers();
    // The root's own wish is skipped: in a stack of root, A and B only A and B are asked, and
    // either one keeps the bar hidden, even when it is not on top. An empty stack must not be
    // stepped past its end.
    return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                       [](const auto& vc) { return vc->hidesBottomBarWhenPushed(); });
}

void TabBarController::updateTabBarVisibility()
{
    // Worked out at the moment of the call, so a later push or pop takes effect only with another
    // call.
    m_tabBar->setHidden(wantsBarHidden());
}

void TabBarController::viewWillLayoutSubviews()
{
    auto container = viewIfLoaded();
    const Rect b = container->bounds();
    // In a container 667 high the bar starts at 618. The child's view below still gets the full
    // height and runs on under the bar.
    m_tabBar->setFrame({0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
    if (auto vc = selectedViewController(); vc && vc->viewIfLoaded())
        vc->viewIfLoaded()->setFrame(b);
}

}

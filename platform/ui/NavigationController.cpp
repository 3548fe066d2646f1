/*
 * Keeps the screens in m_stack and shows the view of the last one in a container, under the bar.
 * Push, pop and setViewControllers work out the leaving and arriving screens and hand replaceTop a
 * function that edits the stack; replaceTop runs it before or among the appearance callbacks,
 * installs the new top view and refreshes the bar. The stack can be filled before the view loads,
 * since installTopView does nothing until then and loadView calls it again. m_transitionsRunning
 * counts the animated changes still running and blocks pushes, but not pops.
 */
#include "platform/ui/NavigationController.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/TouchHold.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kStatusBarHeight = 20;

}

NavigationController::NavigationController() : m_bar(NavigationBar::make()) {}

std::shared_ptr<NavigationController> NavigationController::make(std::shared_ptr<ViewController> root)
{
    auto nav = std::make_shared<NavigationController>();
    // The push ends in replaceTop, which calls shared_from_this, so it has to come after
    // make_shared and could not be done in the constructor.
    if (root)
        nav->pushViewController(root, false);
    return nav;
}

void NavigationController::loadView()
{
    auto container = View::make(Screen::main().bounds());
    container->setBackgroundColor(Color::white());
    // The view is set before installTopView, which returns early while none is loaded, and the bar
    // is added first because the top view is inserted below it.
    setView(container);
    container->addSubview(m_bar);
    // This controller holds the bar and the bar holds the function, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_bar->setOnBack([weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            self->popViewController(true);
    });
    installTopView();
    refreshBar();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (!top)
        return nullptr;
    auto presented = presentedViewController();
    return presented ? presented : top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::visibleChildren() const
{
    if (auto top = topViewController())
        return {top};
    return {};
}

void NavigationController::installTopView()
{
    if (!isViewLoaded())
        return;
    auto container = viewIfLoaded();
    auto top = topViewController();
    // Only views still in this container are taken out; one that has moved to another parent stays
    // there.
    for (const auto& vc : m_stack)
        if (vc != top)
            if (auto v = vc->viewIfLoaded(); v && v->superview() == container)
                v->removeFromSuperview();
    if (top) {
        auto v = top->view();
        v->setFrame(topViewFrame());
        if (v->superview() != container)
            container->insertSubviewBelow(v, m_bar.get());
    }
    container->setNeedsLayout();
}

// The bar gets plain pointers reached through the screens on the stack, so this must run again
// after the stack changes. With a single screen below is null.
void NavigationController::refreshBar()
{
    NavigationItem* top = m_stack.empty() ? nullptr : &m_stack.back()->navigationItem();
    NavigationItem* below = m_stack.size() < 2 ? nullptr : &m_stack[m_stack.size() - 2]->navigationItem();
    m_bar->showItem(top, below);
}

double NavigationController::statusBarShift() const
{
    return Application::sharedApplication().isStatusBarHidden() && !m_barHidden ? kStatusBarHeight : 0;
}

// The shift moves the top edge and leaves the bottom one in place: bounds of 320 by 480 at the
// origin give y -20 and height 500. The bar, then at 0 to 44, lies at 20 to 64 in the screen's own
// coordinates, just as it does when the status bar shows. The container must be loaded.
Rect NavigationController::topViewFrame() const
{
    const Rect b = viewIfLoaded()->bounds();
    const double shift = statusBarShift();
    return {b.x(), b.y() - shift, b.width(), b.height() + shift};
}

void NavigationController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    viewIfLoaded()->setNeedsLayout();
}

void NavigationController::viewWillLayoutSubviews()
{
    auto container = viewIfLoaded();
    const double top = Application::sharedApplication().isStatusBarHidden() ? 0 : kStatusBarHeight;
    m_bar->setFrame({0, top, container->bounds().width(), NavigationBar::kHeight});
    m_bar->setHidden(m_barHidden);
    if (auto vc = topViewController(); vc && vc->viewIfLoaded()) {
        auto screenView = vc->viewIfLoaded();
        screenView->setFrame(topViewFrame());
        // A screen about to lay itself out adjusts after its own layout; else the bar changed.
        if (!screenView->needsLayout())
            vc->adjustScrollViewInsets();
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    m_bar->setHidden(hidden);
    // m_barHidden also decides statusBarShift, so the top screen's frame has to be worked out
    // again too.
    if (auto v = viewIfLoaded())
        v->setNeedsLayout();
}

// Appearance callbacks run only when this controller is itself appeared or appearing and the top
// screen really changes. The show callbacks need just an arriving screen, so they also run off
// screen or when the top stays the same. An emptied stack has no arriving screen, and only the
// leaving one is told.
void NavigationController::replaceTop(const std::shared_ptr<ViewController>& leaving,
                                      const std::shared_ptr<ViewController>& arriving, bool animated,
                                      const std::function<void()>& changeStack, StackChange when)
{
    // Callbacks below may drop the last outside reference to this controller; self keeps it alive
    // to the end.
    auto self = shared_from_this();
    const bool onScreen = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    const bool changes = leaving != arriving;
    if (when == StackChange::BeforeTransition)
        changeStack();
    if (onScreen && arriving && changes)
        arriving->loadViewIfNeeded();
    if (arriving && m_onWillShow)
        m_onWillShow(*arriving, animated);
    if (onScreen && changes && leaving)
        leaving->beginAppearanceTransition(false, animated);
    if (onScreen && changes && arriving)
        arriving->beginAppearanceTransition(true, animated);
    if (when == StackChange::AfterTransitionBegins)
        changeStack();
    installTopView();
    refreshBar();
    bottomBarVisibilityChanged();
    if (onScreen && changes && leaving)
        leaving->endAppearanceTransition();
    if (onScreen && changes && arriving)
        arriving->endAppearanceTransition();
    if (arriving && m_onDidShow)
        m_onDidShow(*arriving, animated);
    if (onScreen && changes)
        beginTransition(animated);
}

void NavigationController::beginTransition(bool animated)
{
    if (!animated)
        return;
    // A count and not a flag, because a pop or setViewControllers can start a transition while
    // another runs; pushes are taken again once the count is back at 0.
    ++m_transitionsRunning;
    // The second click of a double click, meant for the leaving screen, would land on the
    // arriving one.
    std::weak_ptr<ViewController> weak = weak_from_this();
    holdTouchesFor(kTransitionDuration, [weak] {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            --self->m_transitionsRunning;
    });
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& vc, bool animated)
{
    if (!vc || vc.get() == this || vc->parent() || std::find(m_stack.begin(), m_stack.end(), vc) != m_stack.end()
        || m_transitionsRunning > 0)
        return;
    auto leaving = topViewController();
    // A pushed screen is on the stack before it loads and appears, so it finds its navigation
    // controller from viewDidLoad on.
    replaceTop(leaving, vc, animated, [&] {
        m_stack.push_back(vc);
        addChild(vc);
    }, StackChange::BeforeTransition);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = popToViewController(m_stack[m_stack.size() - 2].get(), animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* target,
                                                                                       bool animated)
{
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](const auto& vc) { return vc.get() == target; });
    // An unknown target, a null one and one already on top all end here, with nothing popped and
    // no callback.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    // For a stack of A, B, C, D and target B this holds C and D and keeps them alive while they
    // are taken off. It is returned reversed, as D, C, so the former top comes first, which is the
    // one popViewController hands back.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    auto leaving = topViewController();
    auto arriving = *it;
    replaceTop(leaving, arriving, animated, [&] {
        m_stack.erase(m_stack.end() - std::ptrdiff_t(popped.size()), m_stack.end());
        for (const auto& vc : popped) {
            if (auto v = vc->viewIfLoaded(); v && v->superview() == viewIfLoaded())
                v->removeFromSuperview();
            vc->removeFromParent();
        }
    });
    std::reverse(popped.begin(), popped.end());
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    // Nulls, this controller, repeats after the first and children of another parent are dropped:
    // A, A, B becomes A, B. Screens already on this stack pass, as their parent is this
    // controller.
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& vc : controllers)
        if (vc && vc.get() != this && std::find(list.begin(), list.end(), vc) == list.end()
            && (!vc->parent() || vc->parent().get() == this))
            list.push_back(vc);
    auto leaving = topViewController();
    auto arriving = list.empty() ? nullptr : list.back();
    replaceTop(leaving, arriving, animated, [&] {
        // Only screens missing from the new list lose their parent; installTopView later takes out
        // the views of those kept but covered.
        for (const auto& vc : m_stack)
            if (std::find(list.begin(), list.end(), vc) == list.end()) {
                if (auto v = vc->viewIfLoaded(); v && v->superview() == viewIfLoaded())
                    v->removeFromSuperview();
                vc->removeFromParent();
            }
        m_stack = list;
        for (const auto& vc : m_stack)
            addChild(vc);
    });
}

void NavigationController::bottomBarVisibilityChanged()
{
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
}

}

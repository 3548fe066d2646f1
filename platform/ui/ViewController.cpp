/*
 * Ties a screen to a root view made on first use, and keeps the tree of child controllers and the
 * chain of presented ones. Presenting and dismissing go through the topmost parent, which holds at
 * most one presented controller, whose view is added to the window itself. Appearance changes come
 * as a begin and an end call around the change of views; each moves the state on, runs the
 * matching hook and passes down to the children.
 */
#include "platform/ui/ViewController.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

ViewController::ViewController()
    : m_navigationItem(std::make_unique<NavigationItem>()), m_tabBarItem(TabBarItem::make())
{
}

ViewController::~ViewController() = default;

std::shared_ptr<ViewController> ViewController::make()
{
    return std::make_shared<ViewController>();
}

std::shared_ptr<View> ViewController::view()
{
    // The loading flag stops recursion: when loadView() asks for view(), it gets whatever is set
    // so far, possibly null, and does not start a second load. If loadView() sets nothing, a plain
    // view of the screen's size steps in, so viewDidLoad() finds a view.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            setView(View::make(Screen::main().bounds()));
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // The old view's back link goes first, or its layout and responder chain would still lead to
    // this controller. The new link needs a shared_ptr owner, so a constructor is too early to set
    // a view.
    if (m_view)
        m_view->m_viewController.reset();
    m_view = std::move(view);
    if (m_view)
        m_view->m_viewController = weak_from_this();
}

void ViewController::loadView()
{
    setView(View::make(Screen::main().bounds()));
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    m_navigationItem->setTitle(m_title);
    m_tabBarItem->setTitle(m_title);
}

void ViewController::setEdgesForExtendedLayout(unsigned edges)
{
    m_extendedEdges = edges;
    // Tests m_view and does not call view(), so changing an option does not load the screen. The
    // layout pass asked for ends in adjustScrollViewInsets().
    if (m_view)
        m_view->setNeedsLayout();
}

void ViewController::setExtendedLayoutIncludesOpaqueBars(bool includes)
{
    m_underOpaqueBars = includes;
    if (m_view)
        m_view->setNeedsLayout();
}

void ViewController::setAutomaticallyAdjustsScrollViewInsets(bool adjusts)
{
    m_adjustsScrollViewInsets = adjusts;
    if (m_view)
        m_view->setNeedsLayout();
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    // Null brings back a default item with the current title, so the item is never null, which
    // setTitle() relies on.
    m_tabBarItem = item ? std::move(item) : TabBarItem::make(m_title);
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this)
        return;
    // Taking in an ancestor would close a ring, and the loops that climb parents would not end.
    for (auto up = parent(); up; up = up->parent())
        if (up == child)
            return;
    // An existing child keeps its place and didAddChild() is not called again.
    if (child->parent().get() == this)
        return;
    // Leaves the old parent first, so a controller is in one list of children at a time. No view
    // is moved here.
    child->removeFromParent();
    m_children.push_back(child);
    child->m_parent = weak_from_this();
    didAddChild(child.get());
}

void ViewController::removeFromParent()
{
    auto owner = parent();
    if (!owner)
        return;
    // The parent's list may hold the last reference, and m_parent is still to be cleared after the
    // erase.
    auto self = shared_from_this();
    auto& siblings = owner->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_parent.reset();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and the
    // nearest one wins.
    for (auto up = parent(); up; up = up->parent())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(up))
            return nav;
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto up = parent(); up; up = up->parent())
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(up))
            return tabs;
    return nullptr;
}

ViewController* ViewController::presentationContext()
{
    // For a screen in a navigation controller in a tab controller this is the tab controller, so
    // all three share one presented slot.
    ViewController* context = this;
    while (auto up = context->parent())
        context = up.get();
    return context;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    // Only the top of a presented tree carries the link, so its children climb to find it.
    for (const ViewController* vc = this; vc; vc = vc->parent().get())
        if (auto presenting = vc->m_presenting.lock())
            return presenting;
    return nullptr;
}

std::shared_ptr<Window> ViewController::window() const
{
    if (m_view)
        return m_view->window();
    return nullptr;
}

bool ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion)
{
    ViewController* context = presentationContext();
    // Refused without running the completion. A controller that has a parent or is already
    // presented cannot be presented, and a second one has to be presented from the first, not from
    // this context.
    if (!controller || controller.get() == context || controller->parent() || controller->m_presenting.lock()
        || context->m_presented)
        return false;
    auto keepContext = context->shared_from_this();
    auto keep = controller;
    // Both links are set before view() may load the screen, so viewDidLoad() can already find its
    // presenter.
    context->m_presented = controller;
    controller->m_presenting = keepContext;

    const auto win = context->window();
    // When the context is not showing, the links are still made and the view still goes into any
    // window, but no appearance hooks run.
    const bool onScreen = win && !win->isHidden() && context->m_appearance == Appearance::Appeared;
    const bool coversContext = controller->m_presentationStyle == PresentationStyle::FullScreen;
    auto view = controller->view();
    // Both begin calls precede the change of views and both end calls follow it, so the "will"
    // hooks run before the new view is in the window and the "did" hooks after. Under a style
    // other than FullScreen the context stays Appeared.
    if (onScreen && coversContext)
        context->beginAppearanceTransition(false, animated);
    if (onScreen)
        controller->beginAppearanceTransition(true, animated);
    if (win) {
        view->setFrame(win->bounds());
        win->addSubview(view);
    }
    if (onScreen && coversContext)
        context->endAppearanceTransition();
    if (onScreen)
        controller->endAppearanceTransition();
    if (completion)
        completion();
    return true;
}

// A presented screen that only has something over it that it shows through (an alert, a pop-up)
// is still the screen in front: dismissing it takes it away, with what it presents. Otherwise
// the platform's rule holds: what a screen presents goes first.
void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    ViewController* context = presentationContext();
    auto presenting = context->m_presenting.lock();
    const bool showsThrough = context->m_presented
        && context->m_presented->m_presentationStyle == PresentationStyle::OverFullScreen;
    // Say A presents B and B presents C. If C is OverFullScreen, B's dismiss() makes A take B away
    // along with C; if C is FullScreen, only C goes. Called on C, it has B remove C. With nothing
    // to dismiss, the completion still runs.
    if (context->m_presented && !(presenting && showsThrough)) {
        context->dismissPresented(animated);
    } else if (presenting) {
        presenting->dismissPresented(animated);
    }
    if (completion)
        completion();
}

void ViewController::dismissPresented(bool animated)
{
    auto target = m_presented;
    if (!target)
        return;
    auto self = shared_from_this();
    // Everything above the target goes first, without its own transition.
    target->tearDownPresentedChain();

    const auto win = window();
    const bool targetOnScreen = target->m_appearance == Appearance::Appeared;
    // This screen comes back only if the target had covered it and it went through a full
    // disappearance. Under a see-through target it never left and gets no hooks.
    const bool reappear = target->m_presentationStyle == PresentationStyle::FullScreen && win && !win->isHidden()
        && m_appearance == Appearance::Disappeared;
    if (targetOnScreen)
        target->beginAppearanceTransition(false, animated);
    if (reappear)
        beginAppearanceTransition(true, animated);
    if (auto view = target->viewIfLoaded())
        view->removeFromSuperview();
    // The links are cut before the end calls, so a "did" hook can already present something else.
    m_presented.reset();
    target->m_presenting.reset();
    if (targetOnScreen)
        target->endAppearanceTransition();
    if (reappear)
        endAppearanceTransition();
}

void ViewController::tearDownPresentedChain()
{
    ViewController* context = presentationContext();
    auto presented = context->m_presented;
    if (!presented)
        return;
    // The deepest goes first. Dismissing B in A, B, C, D removes D, then C, and only then B; the
    // screens in between do not reappear, since they are leaving too.
    presented->tearDownPresentedChain();
    // A screen covered by a full-screen one has already disappeared and must not hear of it twice.
    const bool onScreen = presented->m_appearance == Appearance::Appeared;
    if (onScreen)
        presented->beginAppearanceTransition(false, false);
    if (auto view = presented->viewIfLoaded())
        view->removeFromSuperview();
    context->m_presented.reset();
    presented->m_presenting.reset();
    if (onScreen)
        presented->endAppearanceTransition();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Repeated calls in the same direction are ignored, but the direction may turn midway,
        // from Appearing to Disappearing.
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        m_appearance = Appearance::Appearing;
        // Kept for the end call, which is not told whether the change was animated.
        m_transitionAnimated = animated;
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_transitionAnimated = animated;
        viewWillDisappear(animated);
    }
    for (const auto& child : visibleChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        return;
    }
    // Copied because the hooks may change the children. The call goes to all of them, not just to
    // visibleChildren(): a child with no transition under way returns in the branch above.
    const auto children = m_children;
    for (const auto& child : children)
        child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::visibleChildren() const
{
    return m_children;
}

ViewController::StatusBarStyle ViewController::effectiveStatusBarStyle() const
{
    const ViewController* decider = this;
    // A chain of deferrals ends at the first screen that defers to nobody (or to itself).
    for (int depth = 0; depth < 64; ++depth) {
        auto child = decider->childViewControllerForStatusBarStyle();
        // Two screens that defer to each other would pass this test forever, so the loop's bound
        // ends the walk and the screen reached then decides.
        if (!child || child.get() == decider)
            break;
        decider = child.get();
    }
    return decider->preferredStatusBarStyle();
}

Responder* ViewController::nextResponder() const
{
    // Goes past the root view, whose own next responder is this controller; returning that view
    // would make the chain circle.
    if (m_view)
        return m_view->superview().get();
    return nullptr;
}

}

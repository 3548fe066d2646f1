#include "platform/ui/ScrollViewInsetAdjustment.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <optional>

namespace platform::ui {

namespace {

// The scroll view whose inset moves the content: a web view's own.
std::shared_ptr<ScrollView> scrollViewOf(const std::shared_ptr<View>& view)
{
    if (auto web = std::dynamic_pointer_cast<WebView>(view))
        return web->scrollView();
    return std::dynamic_pointer_cast<ScrollView>(view);
}

bool fillsFromTop(const View& subview, const View& view)
{
    const Rect frame = subview.frame();
    return frame.y() <= 0 && frame.x() <= 0 && frame.maxX() >= view.bounds().width();
}

std::shared_ptr<View> contentScrollingView(const std::shared_ptr<View>& view)
{
    if (scrollViewOf(view))
        return view;
    for (const auto& subview : view->subviews())
        if (scrollViewOf(subview) && fillsFromTop(*subview, *view))
            return subview;
    return nullptr;
}

// How far the screen's navigation bar reaches down over the target's top; nothing while the target
// is not in the navigation controller's view (a screen under the top one), where that cannot be told.
std::optional<double> barDepth(const ViewController& screen, const View& target)
{
    auto navigation = screen.navigationController();
    if (!navigation)
        return 0.0;
    auto container = navigation->viewIfLoaded();
    auto superview = target.superview();
    if (!container || !superview || !target.isDescendantOf(container.get()))
        return std::nullopt;
    const auto& bar = navigation->navigationBar();
    const bool underBar = (screen.edgesForExtendedLayout() & ViewController::EdgeTop)
        && (bar->isTranslucent() || screen.extendedLayoutIncludesOpaqueBars());
    if (navigation->isNavigationBarHidden() || !underBar)
        return 0.0;
    const double barBottom = bar->convertRect(bar->bounds(), superview.get()).maxY();
    return std::max(0.0, barBottom - target.frame().y());
}

// Moves the top inset by `change`; content resting at its top stays at its (new) top.
void changeTopInset(const std::shared_ptr<View>& target, double change)
{
    auto scrollView = scrollViewOf(target);
    EdgeInsets inset = scrollView->contentInset();
    const Point offset = scrollView->contentOffset();
    const bool atTop = offset.y == -inset.top;
    inset.top += change;
    scrollView->setContentInset(inset);
    if (atTop)
        scrollView->setContentOffset({offset.x, -inset.top});
    target->setNeedsLayout();
}

}

void ScrollViewInsetAdjustment::update(ViewController& screen)
{
    auto view = screen.viewIfLoaded();
    if (!view)
        return;
    auto target = screen.automaticallyAdjustsScrollViewInsets() ? contentScrollingView(view) : nullptr;
    double depth = 0;
    if (target) {
        const auto reach = barDepth(screen, *target);
        if (!reach)
            return;
        depth = *reach;
    }
    auto previous = m_target.lock();
    if (previous && previous != target && m_added != 0)
        changeTopInset(previous, -m_added);
    if (previous != target)
        m_added = 0;
    m_target = target;
    if (target && depth != m_added) {
        changeTopInset(target, depth - m_added);
        m_added = depth;
    }
}

}

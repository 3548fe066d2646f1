/*
 * Builds a sideways paging scroll view with one picture per page and a row of dots over it.
 * Scrolling reports back to scrollViewDidScroll(), which turns the offset into the current dot;
 * the button on the last page calls login(), which hands the root choice to ChooseViewController.
 * The set-up runs from viewDidLoad() and needs the controller to be held by a shared_ptr, as
 * make() does.
 */
#include "shell/GuideViewController.h"

#include "core/util/Helpers.h"
#include "core/util/UIHelpers.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "shell/ChooseViewController.h"
#include "shell/LaunchImageView.h"
#include "kit/ColorHex.h"

#include <cmath>

namespace vq {

namespace {

constexpr int kPages = 3;

}

std::shared_ptr<GuideViewController> GuideViewController::make()
{
    return std::make_shared<GuideViewController>();
}

void GuideViewController::viewDidLoad()
{
    view()->setBackgroundColor(platform::Color::white());
    // The scroll view goes in first so that the dots added after it lie above the pages.
    setupScrollView();
    setupPageNumber();
}

void GuideViewController::setupScrollView()
{
    using namespace platform::ui;
    const auto screen = platform::Screen::main().size();
    auto root = view();
    auto scroll = ScrollView::make(root->bounds());
    scroll->setPagingEnabled(true);
    scroll->setBounces(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setContentSize({screen.width * kPages, root->bounds().height()});
    scroll->setDelegate(std::static_pointer_cast<GuideViewController>(shared_from_this()));
    root->addSubview(scroll);

    for (int page = 1; page <= kPages; ++page) {
        auto frame = root->frame();
        // Page 1 starts at x 0, page 2 at one screen width and page 3 at two, matching the stops
        // of the paging.
        frame.origin.x += (page - 1) * screen.width;
        auto image = LaunchImageView::make(frame, "parentLoading" + std::to_string(page));
        scroll->addSubview(image);
        if (page != kPages)
            continue;
        image->setUserInteractionEnabled(true);
        const double width = scaledLength(260);
        const double height = scaledLength(100);
        // Centred across the page; the lower edge stays scaledLength(142) above the bottom of the
        // screen.
        auto button = Button::make({(screen.width - width) / 2, screen.height - scaledLength(142) - height, width, height});
        button->setTitle("立即体验");
        button->setTitleColor(colorWithHexString("#FFFFFF"));
        button->titleLabel()->setFont(scaledSystemFont(46));
        button->setBackgroundColor(colorWithHexString("#9dbf9a").value_or(platform::Color::white()));
        button->setBorderColor(colorWithHexString("#FFFFFF").value_or(platform::Color::white()));
        button->setBorderWidth(2);
        button->setCornerRadius(10);
        button->setClipsToBounds(true);
        // This controller's view tree holds the button, so a strong capture would form a cycle.
        std::weak_ptr<GuideViewController> weak = std::static_pointer_cast<GuideViewController>(shared_from_this());
        button->addTarget(Control::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock())
                self->login();
        });
        image->addSubview(button);
    }
}

void GuideViewController::setupPageNumber()
{
    const auto screen = platform::Screen::main().size();
    auto dots = platform::ui::PageControl::make({0, screen.height - 50, screen.width, 30});
    dots->setUserInteractionEnabled(false);
    dots->setNumberOfPages(kPages);
    dots->setCurrentPage(0);
    dots->setPageIndicatorTintColor(colorWithHexString("#AAAAAA"));
    dots->setCurrentPageIndicatorTintColor(colorWithHexString("#9dbf9a"));
    view()->addSubview(dots);
    // Held weakly, as the view owns the dots; a scroll callback before this point finds none and
    // does nothing.
    m_pageControl = dots;
}

void GuideViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView)
{
    const double width = scrollView.bounds().width();
    // Half a page is added before rounding down, so the dot changes midway: at width 400, offset
    // 199 gives page 0 and offset 200 gives page 1. The width test avoids a division by zero.
    if (auto dots = m_pageControl.lock(); dots && width > 0)
        dots->setCurrentPage(static_cast<long>(std::floor((scrollView.contentOffset().x + width / 2) / width)));
}

void GuideViewController::login()
{
    ChooseViewController::chooseViewController();
}

}

/*
 * Opens the first article of the discover page, collects it and then shows the collections list
 * from the mine tab. Both web pages are waited for with pageLoaded before they are used or shot.
 * The article is reached by a tap at the link's position on the screen, so the page itself takes
 * part in opening it. The order matters: the article is collected first so that the list has
 * something to show.
 */
#include "app/TourDiscover.h"

#include "app/Tour.h"
#include "app/TourChapters.h"
#include "contacts/discover/CollectionViewController.h"
#include "contacts/discover/DiscoverDetailViewController.h"
#include "contacts/discover/DiscoverKeys.h"
#include "contacts/discover/DiscoverViewController.h"
#include "platform/testing/PageElements.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/TabBarViewController.h"

#include <cstdio>

namespace vq {

namespace {

constexpr std::size_t kDiscoverTab = 2;
// A web view that has not started yet is not loading either, so the address must be set too before
// the page counts as loaded. False means that the wait ran out.
bool pageLoaded(platform::ui::WebView& webView)
{
    return Tour::waitFor([&] { return !webView.isLoading() && !webView.url().empty(); });
}

bool fail(const char* step)
{
    std::fprintf(stderr, "tour: discover: %s\n", step);
    return false;
}

}

bool walkDiscover(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    selectTab(delegate, kDiscoverTab);
    auto navigation = selectedNavigation(delegate);
    // Takes the root of the stack, not its top, so the discover screen is found even if another
    // screen lies above it.
    auto discover = navigation ? std::dynamic_pointer_cast<DiscoverViewController>(navigation->viewControllers().front()) : nullptr;
    if (!discover || !pageLoaded(*discover->webView()))
        return fail("the discover page did not load");
    Tour::settle();
    tour.shoot(delegate->window(), "发现");

    // The first article's card, tapped as a parent taps it.
    auto& webView = *discover->webView();
    // The selector skips anchors without a target. The result is empty when the page has no such
    // link, and it is tested before it is dereferenced.
    const auto link = platform::testing::pageElementCenter(webView, "a[href]");
    if (!link || !platform::testing::ScreenTester(delegate->window()).tapAt(*link))
        return fail("the discover page has no article link");
    // The page handles the tap in its own process: the article opens when its answer is back.
    Tour::waitFor([&] { return std::dynamic_pointer_cast<DiscoverDetailViewController>(navigation->viewControllers().back()) != nullptr; });
    Tour::settle();
    // The wait above only watches for the article, and its result is dropped, so the screen is
    // fetched and checked here.
    auto article = std::dynamic_pointer_cast<DiscoverDetailViewController>(navigation->viewControllers().back());
    if (!article || !pageLoaded(*article->webView()))
        return fail("the article did not open");
    Tour::settle();
    tour.shoot(delegate->window(), "发现：文章");

    // Fires the button's own action without a touch, so nothing has to be on screen at its
    // position. The button turning selected is then taken as the sign that the article was
    // collected.
    article->disCoverBtn()->sendActions(platform::ui::Control::TouchUpInside);
    if (!Tour::waitFor([&] { return article->disCoverBtn()->isSelected(); }))
        return fail("the article was not collected");
    Tour::settle();
    tour.shoot(delegate->window(), "发现：收藏文章");
    returnToTabRoot(delegate);

    // The mine tab's collections entry opens the list by its registered name.
    selectTab(delegate, kTourMineTab);
    // Must be read again after the tab change: the variable still holds the discover tab's stack,
    // and the list would be pushed there.
    navigation = selectedNavigation(delegate);
    auto list = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kScreenCollection);
    if (!navigation || !list)
        return fail("the collections list is not registered");
    navigation->pushViewController(list, true);
    // Past the collected overlay of the article page.
    Tour::settle();
    tour.shoot(delegate->window(), "我的收藏");
    returnToTabRoot(delegate);
    return true;
}

}

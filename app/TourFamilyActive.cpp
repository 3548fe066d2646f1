/*
 * Opens the activity list on the mine tab's stack, hands in a photo for the first activity in
 * view, and then opens another activity that already has photos. putPhotoInAlbum runs before the
 * hand-in because the picker needs something to choose. The hand-in leaves its detail screen on
 * top, and walkFamilyActivities pops it to reach the same list again. The list is held by a shared
 * pointer throughout, so it stays usable while other screens cover it.
 */
#include "app/TourFamilyActive.h"

#include "app/Tour.h"
#include "app/TourChapters.h"
#include "classcircle/familyactive/FamilyActiveDetailTableViewController.h"
#include "classcircle/familyactive/FamilyActiveTableViewCell.h"
#include "classcircle/familyactive/FamilyActiveTableViewController.h"
#include "classcircle/familyactive/Keys.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/graphics/Color.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenKeys.h"
#include "shell/TabBarViewController.h"
#include "kit/ImageNamed.h"

#include <cstdio>

namespace vq {

namespace {

// The fixture's activity whose homework has five photos.
constexpr int kRowWithPhotos = 3;

using platform::testing::ScreenTester;

// Null covers both a missing stack and a top screen of another type, so the call can serve
// directly as a wait condition while a screen is still on its way.
template <class Screen>
std::shared_ptr<Screen> topScreen(const std::shared_ptr<AppDelegate>& delegate)
{
    auto stack = selectedNavigation(delegate);
    return stack ? std::dynamic_pointer_cast<Screen>(stack->topViewController()) : nullptr;
}

// A photo in the album to hand in: a picture of the bundle, else a plain colour.
void putPhotoInAlbum()
{
    // An album that already has a photo is left alone, so calling this again adds no second
    // picture.
    platform::PhotoLibrary album;
    if (!album.assets().empty())
        return;
    auto picture = bundleImageNamed("parentLoading2");
    if (!picture)
        picture = platform::Image::solid(platform::Color::hex("#9dbf9a"), {640, 480});
    album.save(*picture, platform::PhotoLocation{31.23, 121.47});
}

// Goes from the finish button through the photo picker to the detail screen. On success the detail
// screen is still on top and the caller has to pop it. On failure the screen reached stays as it
// is, and the caller prints one message for all the steps.
bool handInFirstActivity(const std::shared_ptr<AppDelegate>& delegate, FamilyActiveTableViewController& list, Tour& tour)
{
    ScreenTester t{delegate->window()};
    std::shared_ptr<FamilyActiveTableViewCell> cell;
    // Once a cell is found the later ones are passed over, so the first activity cell among the
    // visible ones wins. Cells scrolled out of view are not considered.
    for (const auto& visible : list.tableView()->visibleCells())
        if (!cell)
            cell = std::dynamic_pointer_cast<FamilyActiveTableViewCell>(visible);
    if (!cell || !t.tap(cell->footerView()->finishBtn()))
        return false;
    Tour::settle();
    auto picker = std::dynamic_pointer_cast<platform::PhotoPickerController>(t.topController());
    // With no photo there would be no item 0 to toggle below.
    if (!picker || picker->assets().empty())
        return false;
    picker->toggleItem(0);
    Tour::settle();
    tour.shoot(delegate->window(), "家庭活动：选择作业照片");
    picker->done();
    if (!Tour::waitFor([&] { return topScreen<FamilyActiveDetailTableViewController>(delegate) != nullptr; }))
        return false;
    // The wait only tells that the screen came, so the screen itself is fetched here.
    auto detail = topScreen<FamilyActiveDetailTableViewController>(delegate);
    // The detail screen can open before its data is there. At least one homework has to be listed
    // before the overlay is watched and the shot is taken.
    if (!Tour::waitFor([&] { return !detail->homeWorks().empty(); }))
        return false;
    // The success overlay hides after 0.75 s.
    Tour::waitFor([&] { return !t.shows(kTextSubmitted); }, 3);
    Tour::settle();
    tour.shoot(delegate->window(), "家庭活动：提交作业后");
    return true;
}

}

bool walkFamilyActivities(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    selectTab(delegate, kTourMineTab);
    auto stack = selectedNavigation(delegate);
    auto list = platform::ui::ScreenRegistry::shared().instantiateInitial<FamilyActiveTableViewController>(kScreenFamilyActive);
    if (!stack || !list) {
        std::fprintf(stderr, "no family-activity list to open from the mine tab\n");
        return false;
    }
    stack->pushViewController(list, true);
    // Ten activities are the least that counts as loaded: nine keep the wait going until it fails.
    if (!Tour::waitFor([&] { return list->familyActiveData().size() >= 10; })) {
        std::fprintf(stderr, "the family-activity list did not load\n");
        return false;
    }
    Tour::settle();
    tour.shoot(delegate->window(), "家庭活动列表");

    putPhotoInAlbum();
    if (!handInFirstActivity(delegate, *list, tour)) {
        std::fprintf(stderr, "the hand-in did not reach the detail screen\n");
        return false;
    }
    // Removes the detail screen that the hand-in left on top, so that the list is in front for the
    // next tap.
    stack->popViewController(false);
    Tour::settle();

    ScreenTester t{delegate->window()};
    // Asked again after the pop, so that the row wanted below exists even if the list is being
    // filled anew.
    if (!Tour::waitFor([&] { return list->familyActiveData().size() >= 10; }))
        return false;
    Tour::settle();
    // Rows count from zero, so row 3 is the fourth activity. It is scrolled into view first
    // because the tap needs it on the screen.
    t.scrollToRow(list->tableView(), platform::ui::IndexPath::forRow(kRowWithPhotos, 0));
    t.tapRow(list->tableView(), platform::ui::IndexPath::forRow(kRowWithPhotos, 0));
    Tour::settle();
    auto detail = topScreen<FamilyActiveDetailTableViewController>(delegate);
    // Exactly one homework is expected: none means that the data is still on its way, and two
    // would let the wait run out and fail the walk.
    if (!detail || !Tour::waitFor([&] { return detail->homeWorks().size() == 1; })) {
        std::fprintf(stderr, "the family-activity detail did not open\n");
        return false;
    }
    Tour::settle();
    tour.shoot(delegate->window(), "家庭活动详情");
    returnToTabRoot(delegate);
    return true;
}

}

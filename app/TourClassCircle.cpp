#include "app/TourClassCircle.h"

#include "app/StandInHooks.h"
#include "app/Tour.h"
#include "app/TourChapters.h"
#include "classcircle/ClassNewsDetailListTableViewController.h"
#include "classcircle/ClassNewsDetailTableViewController.h"
#include "classcircle/FirstViewController.h"
#include "classcircle/Keys.h"
#include "classcircle/PublishActivityViewController.h"
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainNavigationViewController.h"
#include "shell/ShellNotices.h"
#include "shell/TabBarViewController.h"

#include <cstdio>

namespace vq {

namespace {

std::shared_ptr<FirstViewController> classCircleFeed(const std::shared_ptr<AppDelegate>& delegate)
{
    auto tabs = std::dynamic_pointer_cast<TabBarViewController>(delegate->window()->rootViewController());
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    // The stack is tested first because front() on an empty one is undefined.
    if (!navigation || navigation->viewControllers().empty())
        return nullptr;
    // The feed is the root of the tab's stack, so it is found even with other screens pushed above
    // it.
    return std::dynamic_pointer_cast<FirstViewController>(navigation->viewControllers().front());
}

bool circleFailed(const char* why)
{
    std::fprintf(stderr, "tour: class circle: %s\n", why);
    return false;
}

// A teacher posts two moments on the stand-in server, through its hook for tests and the tour.
bool postOnServer()
{
    // One moment of label_type 1 with three photos and one of label_type 2 with none, so the
    // refreshed feed has both kinds to show. True means the server answered the POST with 200, not
    // that the feed has them yet.
    return postToStandIn("/stand-in/moments", R"({"add":[
        {"label_type":"1","content":"今天的手工课，大家做了漂亮的风车！","creator_id":"t-301","creator_display_name":"张老师",
         "creator_avatar":"avatar-t-301","creator_role":"3","images":["moment-photo-201","moment-photo-202","moment-photo-203"],"thumbups":[]},
        {"label_type":"2","content":"明天上午九点开家长会，请准时参加。","creator_id":"t-302","creator_display_name":"刘老师",
         "creator_avatar":"avatar-t-302","creator_role":"2","images":[],"already_read":"0","thumbups":[]}]})");
}

bool waitForFeed(const std::shared_ptr<FirstViewController>& feed);

// A parent publishes a post with a photo, gives a thumbs-up, hears of an interaction, opens the
// list of interactions and the moment it concerns.
bool walkClassCircleActions(const std::shared_ptr<AppDelegate>& delegate, Tour& tour, const std::shared_ptr<FirstViewController>& feed)
{
    auto tabs = delegate->window()->rootViewController();
    auto page = PublishActivityViewController::make();
    page->setClassNewsType(1);
    page->setCurrentRootViewController(tabs);
    // A plain 800 by 600 image made in memory stands for the photo, so the step needs no picture
    // file or picker.
    page->insertMediaImage({{platform::Image::solid(platform::Color::rgb(0.55, 0.75, 0.95), {800, 600}), std::nullopt}});
    page->setTitle("发布");
    tabs->present(MainNavigationViewController::make(page), false);
    Tour::settle();
    // The text is set once the page has been presented and settled, and before sendAction, which
    // publishes what the page holds.
    page->textView()->setText("周末带孩子去公园放风筝啦！");
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：发布动态");
    page->sendAction();
    // The new post is expected as the first row, and it counts as sent when that row is no longer
    // unsent. After ten seconds the walk goes on and shoots the feed as it is.
    Tour::waitFor([&] { return !feed->cellList().empty() && !feed->cellList().front()->isUnsent(); }, 10);
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：发布成功");

    for (std::size_t i = 0; i < feed->cellList().size(); ++i) {
        const auto& entry = feed->cellList()[i];
        // Looks for the first row that is sent, has a creator_role other than "2" and carries no
        // thumbs-up from this parent yet. When no row fits, the shot is taken without a new
        // thumbs-up.
        if (!entry->isUnsent() && entry->creator_role != "2" && entry->already_thumbup != "1") {
            // Brought to the top first, so that the row is in view when its thumbs-up changes and
            // the shot is taken.
            feed->classNewsTableView()->scrollToRow({static_cast<int>(i), 0}, platform::ui::TableView::ScrollPosition::Top, false);
            feed->praiseButtonClike(static_cast<long>(i));
            Tour::waitFor([&] { return entry->already_thumbup == "1"; });
            break;
        }
    }
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：点赞");

    GeTuiResultModel message;
    message.service_type = "1";
    message.operate_type = "3";
    // Ties the interaction to the feed's first moment, the one the detail screen is meant to open
    // later on.
    message.item_id = feed->cellList().front()->moment_id;
    message.operator_id = "p-20002";
    message.operator_name = "王妈妈";
    message.operator_avatar = "avatar-p-20002";
    message.summary_content = "周末带孩子去公园放风筝啦！";
    if (!feed->cellList().front()->images.empty())
        message.summary_cover = feed->cellList().front()->images.front();
    // As the server sends it: the event's time in milliseconds.
    message.operated_at = platform::Date::now().millisecondsText();
    // Stored before the refresh is announced, so whoever reads the table on that notice finds the
    // message there. No push message has to arrive for this step.
    DBBusinessUtil::insertGeTuiInfoToDB(message);
    postForegroundRefresh();
    feed->classNewsTableView()->scrollRectToVisible({0, 0, 1, 1}, false);
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：互动提醒");

    auto tap = platform::ui::TapGestureRecognizer::make();
    // The handler is called directly with a fresh recognizer, in place of a touch on the notice.
    feed->XGStateViewClike(*tap);
    Tour::waitFor([] { return false; }, 0.6);
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：互动消息");
    auto navigation = feed->navigationController();
    auto list = navigation ? std::dynamic_pointer_cast<ClassNewsDetailListTableViewController>(navigation->topViewController()) : nullptr;
    // With no list on top, or an empty one, the detail step is left out and the chapter still
    // succeeds. A list row that opens no detail screen does fail it.
    if (list && !list->GeTuiArray().empty()) {
        list->didSelectRowAtIndexPath(*list->noticeTableView(), {0, 0});
        Tour::settle();
        auto detail = std::dynamic_pointer_cast<ClassNewsDetailTableViewController>(navigation->topViewController());
        if (!detail)
            return circleFailed("the interaction did not open its moment");
        // Ends on either outcome: rows have arrived, or the page shows its state label instead.
        Tour::waitFor([&] { return !detail->celllIst().empty() || !detail->stateLabel()->isHidden(); });
        // Its single photo takes its shape.
        Tour::waitFor([] { return false; }, 0.5);
        Tour::settle();
        tour.shoot(delegate->window(), "班级圈：动态详情");
    }
    // Takes the list and the detail off the stack together, so the chapter ends on the feed.
    if (navigation)
        navigation->popToRootViewController(false);
    Tour::settle();
    return true;
}

bool waitForFeed(const std::shared_ptr<FirstViewController>& feed)
{
    // Already true when no refresh is running, so a caller that has just asked for one must first
    // see that it began.
    return Tour::waitFor([&] { return !feed->refreshHeader()->isRefreshing(); });
}

}

bool walkClassCircle(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    selectTab(delegate, 0);
    auto feed = classCircleFeed(delegate);
    if (!feed)
        return circleFailed("the first tab is not the feed");
    // Two different failures share this message: the refresh did not end in time, or it ended with
    // no rows.
    if (!waitForFeed(feed) || feed->cellList().empty())
        return circleFailed("the feed stayed empty");
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：动态与照片");

    // Down to a post with a full photo grid.
    auto table = feed->classNewsTableView();
    platform::testing::ScreenTester t{delegate->window()};
    for (std::size_t i = 0; i < feed->cellList().size(); ++i) {
        // Six photos or more count as a full grid. If no post has that many, the feed stays where
        // it is and is shot there.
        if (feed->cellList()[i]->photoCount() >= 6) {
            table->scrollToRow({static_cast<int>(i), 0}, platform::ui::TableView::ScrollPosition::Top, false);
            break;
        }
    }
    // A pause of one and a half seconds, as the condition never holds; it gives the photos time to
    // appear before the shot.
    Tour::waitFor([] { return false; }, 1.5);
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：九宫格照片");

    t.tap(feed->classHeadButton());
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：分类菜单");
    if (!t.tap(kTitleNotices))
        return circleFailed("the notices entry could not be tapped");
    // The title tap returns before the answer, so the feed's last_label_type is watched: "2" means
    // the notices are the list now held.
    if (!Tour::waitFor([&] { return feed->last_label_type() == "2"; }))
        return circleFailed("the notices never came");
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：通知公告");

    t.tap(feed->classHeadButton());
    Tour::settle();
    // The menu was closed by the earlier choice and is opened anew, so the box is looked up again
    // and tested for null before its entry is used.
    if (!feed->popBox() || !t.tap(feed->popBox()->checkAll))
        return circleFailed("the whole class circle could not be chosen");
    // Back on the whole circle before the new moments are posted: they are of two label types, and
    // a feed narrowed to notices would not suit both.
    if (!Tour::waitFor([&] { return feed->last_label_type() == "0"; }))
        return circleFailed("the whole class circle never came back");

    if (!postOnServer())
        return circleFailed("the stand-in server took no new moments");
    t.pullDown(table, 120);
    // Shot while the header shows the refresh under way: the loop has not yet taken the reply.
    if (!feed->refreshHeader()->isRefreshing())
        return circleFailed("the pull-down started no refresh");
    // No settle comes before this shot, unlike the others: it would run the loop, and the reply
    // could end the refresh that the picture is to show.
    tour.shoot(delegate->window(), "班级圈：下拉刷新");
    if (!waitForFeed(feed))
        return circleFailed("the pull-down never ended");
    // The refresh is over by now, but the new moment's photos may still be loading, hence another
    // pause before the shot.
    Tour::waitFor([] { return false; }, 1.5);
    Tour::settle();
    tour.shoot(delegate->window(), "班级圈：新动态");
    return walkClassCircleActions(delegate, tour, feed);
}

}

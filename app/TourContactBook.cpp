/*
 * Walks the teachers' list on the contacts tab, then the contact book and the mailbox, both pushed
 * onto the mine tab's stack, and photographs each. At each screen it waits for the screen's own
 * data, lets the display settle and then shoots. The mailbox part also types a letter, sends it
 * and checks that it heads the list. A screen of an unexpected type ends the walk with false. On
 * success the mailbox is still on the stack, so the caller has to go back to the tab root.
 */
#include "app/TourContactBook.h"

#include "app/Tour.h"
#include "app/TourChapters.h"
#include "contacts/contactbook/HomeContactViewController.h"
#include "contacts/contactbook/Keys.h"
#include "contacts/mailbox/Keys.h"
#include "contacts/mailbox/PostListViewController.h"
#include "contacts/mailbox/PublishPostBoxViewController.h"
#include "contacts/teachers/MessageTableViewController.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/TabBarViewController.h"

#include <iostream>

namespace vq {

namespace {

constexpr std::size_t kContactsTab = 1;
constexpr const char* kTourLetter = "孩子最近很喜欢幼儿园的绘本角，希望每周能多安排一次亲子阅读活动。";

// Switches to the mine tab before reading the selected stack, because selectedNavigation answers
// for whichever tab is in front. A key whose screen is not a Screen gives null before anything is
// pushed, though the tab has already changed by then.
template <class Screen>
std::shared_ptr<Screen> pushFromMineTab(const std::shared_ptr<AppDelegate>& delegate, platform::ui::ScreenKey key)
{
    selectTab(delegate, kTourMineTab);
    auto navigation = selectedNavigation(delegate);
    auto screen = std::dynamic_pointer_cast<Screen>(platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key));
    if (!navigation || !screen)
        return nullptr;
    navigation->pushViewController(screen, false);
    Tour::settle();
    return screen;
}

bool stopped(const char* why)
{
    std::cerr << "tour: contact book: " << why << "\n";
    return false;
}

}

bool walkContactBook(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    selectTab(delegate, kContactsTab);
    auto contacts = selectedNavigation(delegate);
    auto tab = contacts ? std::dynamic_pointer_cast<MessageTableViewController>(contacts->topViewController()) : nullptr;
    if (!tab)
        return stopped("the contacts tab is not the teachers' list");
    // The refresh must be over and the list filled, since rows can be there while the header still
    // spins. The result is dropped: a wait that runs out still leads to a shot.
    Tour::waitFor([&] { return !tab->refreshHeader()->isRefreshing() && !tab->teacheList().empty(); });
    Tour::settle();
    tour.shoot(delegate->window(), "通讯录：班级老师");

    auto book = pushFromMineTab<HomeContactViewController>(delegate, kScreenHomeContact);
    if (!book)
        return stopped("the contact book did not open");
    Tour::waitFor([&] { return !book->cellList().empty(); });
    Tour::settle();
    tour.shoot(delegate->window(), "家园联系册");
    platform::testing::ScreenTester bookTester{delegate->window()};
    // forRow takes the row first and the section second, so this is row 0 of section 1.
    bookTester.scrollToRow(book->homeContactTableview(), platform::ui::IndexPath::forRow(0, 1));
    Tour::settle();
    tour.shoot(delegate->window(), "家园联系册：老师的记录和评论");
    // The contact book has to leave the stack first, or the mailbox would be pushed on top of it.
    returnToTabRoot(delegate);

    auto mailbox = pushFromMineTab<PostListViewController>(delegate, kScreenMailbox);
    if (!mailbox)
        return stopped("the mailbox did not open");
    Tour::waitFor([&] { return !mailbox->refreshHeader()->isRefreshing() && !mailbox->sourceArray().empty(); });
    Tour::settle();
    tour.shoot(delegate->window(), "园长信箱");

    mailbox->publishPostMessage();
    Tour::settle();
    auto navigation = selectedNavigation(delegate);
    auto compose = navigation ? std::dynamic_pointer_cast<PublishPostBoxViewController>(navigation->topViewController()) : nullptr;
    if (!compose)
        return stopped("the compose page did not open");
    platform::testing::ScreenTester composer{delegate->window()};
    composer.typeInto(compose->contentTextView(), kTourLetter);
    compose->contentTextView()->resignFirstResponder();
    Tour::settle();
    tour.shoot(delegate->window(), "园长信箱：写信");

    // The list must have held letters before the sending: a count of zero here makes the final
    // check fail even if the new letter arrives.
    const auto before = mailbox->sourceArray().size();
    compose->publishPostBox();
    // Three things have to come together: the compose page is gone, the reload has ended and the
    // new letter is first. The empty test stands before front(), which is undefined on an empty
    // list.
    Tour::waitFor([&] {
        return navigation->topViewController() == mailbox && !mailbox->refreshHeader()->isRefreshing()
            && !mailbox->sourceArray().empty() && mailbox->sourceArray().front().content == kTourLetter;
    });
    Tour::settle();
    // Tests the letter again because the wait above may have run out and its result is not kept.
    if (mailbox->sourceArray().empty() || mailbox->sourceArray().front().content != kTourLetter || before == 0)
        return stopped("the sent letter is not on the list");
    tour.shoot(delegate->window(), "园长信箱：信已发出");
    return true;
}

}

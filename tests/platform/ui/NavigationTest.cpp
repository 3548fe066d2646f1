/*
 * Drives a window, a navigation stack, tab bars and presented screens, and checks both the
 * resulting structure and the order of the appearance callbacks. Controllers A, B and C write
 * their callbacks into one shared journal, so a single list shows how the events of different
 * screens interleave. Every test starts with A as the root of a stack in a visible window and with
 * an empty journal; tests that look at one later step clear the journal again just before it.
 * Positions are read after the window has been laid out, and simulated taps are sent through the
 * window.
 */
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/ControllerJournal.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform::ui {
namespace {

using testing::JournalingController;
using Journal = std::vector<std::string>;

class Navigation : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        // The application object is shared by the whole process; resetting it keeps the key window
        // and status bar state of one test out of the next.
        Application::sharedApplication().reset();
        window = Window::make();
        a = JournalingController::make("A", journal);
        b = JournalingController::make("B", journal);
        c = JournalingController::make("C", journal);
        a->setTitle("First");
        nav = NavigationController::make(a);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // Showing the window has already logged A's loading and appearance; clearing here leaves
        // only what the test itself causes.
        journal->clear();
    }
    void TearDown() override
    {
        Application::sharedApplication().reset();
        MainLoopTest::TearDown();
    }

    // The controllers hold this same list by shared pointer, so clearing it or comparing it here
    // acts on what they write.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<Window> window;
    std::shared_ptr<JournalingController> a, b, c;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(Navigation, RootAppearsWhenTheWindowShows)
{
    auto w = Window::make();
    // A log of its own keeps the fixture's screens out of the comparison.
    auto log = std::make_shared<Journal>();
    auto root = JournalingController::make("R", log);
    // Setting the root loads its view at once, but the appearance callbacks wait until the window
    // is made visible.
    w->setRootViewController(NavigationController::make(root));
    EXPECT_EQ(*log, (Journal{"R.load"})) << "a window not yet visible shows nothing";
    w->makeKeyAndVisible();
    EXPECT_EQ(*log, (Journal{"R.load", "R.willAppear", "R.didAppear"}));
    EXPECT_EQ(Application::sharedApplication().keyWindow(), w);
}

TEST_F(Navigation, APushedScreenFindsItsNavigationControllerFromLoadingOn)
{
    struct Finder : ViewController {
        // Finding the stack here works only if a push links the screen to its parent before
        // loading its view.
        void viewDidLoad() override { atLoad = navigationController().get(); }
        void viewWillAppear(bool) override { atWillAppear = navigationController().get(); }
        NavigationController* atLoad = nullptr;
        NavigationController* atWillAppear = nullptr;
    };
    auto pushed = std::make_shared<Finder>();
    nav->pushViewController(pushed, true);
    EXPECT_EQ(pushed->atLoad, nav.get());
    EXPECT_EQ(pushed->atWillAppear, nav.get());
    // The pushed screen keeps no journal, so only A's two callbacks show up.
    EXPECT_EQ(*journal, (Journal{"A.willDisappear", "A.didDisappear"}));
}

TEST_F(Navigation, PushAndPopCallAppearanceInThePlatformsOrder)
{
    nav->pushViewController(b, true);
    // B's view loads before either screen is told anything, then both will calls come before both
    // did calls. The list is complete as soon as the push returns, although it is animated and the
    // clock has not moved.
    EXPECT_EQ(*journal, (Journal{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);

    journal->clear();
    // The animated push has not run its time yet; a pop still goes through, unlike a second push.
    EXPECT_EQ(nav->popViewController(true), b);
    EXPECT_EQ(*journal, (Journal{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(nav->popViewController(true), nullptr) << "the root stays";
}

TEST_F(Navigation, PopToRootSkipsTheMiddleScreensCallbacks)
{
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    journal->clear();
    const auto popped = nav->popToRootViewController(false);
    // The popped screens come back from the top down: C first, then B.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{c, b}));
    // B was already off screen under C, so it hears nothing when it leaves the stack.
    EXPECT_EQ(*journal, (Journal{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(Navigation, PushingAScreenTwiceIsRefused)
{
    nav->pushViewController(b, false);
    // B is on top and A is the root, so the second push of B and the push of A each name a screen
    // already in the stack; the depth stays at 2.
    nav->pushViewController(b, false);
    nav->pushViewController(a, false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// A double tap pushes once: a push while an animated push or pop is still running is ignored,
// and the next one after it goes through.
TEST_F(Navigation, APushWhileATransitionRunsIsIgnored)
{
    // One row for each kind of running transition: an animated push leaves A and B, depth 2, and
    // an animated pop leaves A alone, depth 1.
    struct Step {
        std::string name;
        std::function<void()> transition;
        std::size_t depthAfter;
    };
    for (const Step& step : {Step{"push", [&] { nav->pushViewController(b, true); }, 2},
                             Step{"pop", [&] { nav->pushViewController(b, false); nav->popViewController(true); }, 1}}) {
        // Takes the stack back to A and lets the full duration pass, so that the animated push
        // ending the previous row cannot block this one.
        nav->popToRootViewController(false);
        clock->advance(NavigationController::kTransitionDuration);
        loop().runUntilIdle();
        step.transition();
        const auto twin = JournalingController::make("Twin", journal);
        nav->pushViewController(twin, true);
        EXPECT_EQ(nav->viewControllers().size(), step.depthAfter) << step.name;
        // A refused push leaves no trace: the screen is not adopted, so the same one can be pushed
        // again further down.
        EXPECT_EQ(twin->parent(), nullptr) << step.name;
        clock->advance(NavigationController::kTransitionDuration / 2);
        loop().runUntilIdle();
        // Even a push without animation is refused while the earlier transition runs.
        nav->pushViewController(twin, false);
        EXPECT_EQ(nav->viewControllers().size(), step.depthAfter) << step.name << ": still running";
        // Together the two halves make up one duration counted from the first transition; the
        // refused pushes in between did not restart it.
        clock->advance(NavigationController::kTransitionDuration / 2);
        loop().runUntilIdle();
        nav->pushViewController(twin, true);
        EXPECT_EQ(nav->topViewController(), twin) << step.name << ": the transition is over";
    }
}

// With the status bar hidden the bar moves up to the top, and the screen below it with it: what
// a screen lays out at the bar's bottom stays right below the bar, with no gap.
TEST_F(Navigation, WithTheStatusBarHiddenTheScreenMovesUpWithTheBar)
{
    window->layoutIfNeeded();
    // The content is placed at 64 within its screen, the height at which the bar ends while the
    // status bar shows.
    auto content = View::make({0, 64, 100, 20});
    a->view()->addSubview(content);
    // With a null target the rectangle comes out in window coordinates, so views with different
    // parents can be compared.
    const auto barBottom = [&] { return nav->navigationBar()->convertRect(nav->navigationBar()->bounds(), nullptr).maxY(); };
    const auto contentTop = [&] { return content->convertRect(content->bounds(), nullptr).minY(); };
    EXPECT_EQ(barBottom(), 64);
    EXPECT_EQ(contentTop(), 64);

    // Hiding the status bar lifts everything by 20: the bar's bottom goes from 64 to 44, and the
    // content, still at 64 in a screen whose top is now -20, lands at 44 too.
    Application::sharedApplication().setStatusBarHidden(true);
    window->layoutIfNeeded();
    EXPECT_EQ(barBottom(), 44);
    EXPECT_EQ(contentTop(), 44);
    // Moving up by 20 alone would leave a strip of 20 uncovered below, so the screen must also
    // grow by as much.
    EXPECT_EQ(a->view()->convertRect(a->view()->bounds(), nullptr).maxY(), window->bounds().maxY())
        << "the screen still reaches the window's bottom";
    // B arrives after the status bar was hidden, and the next layout gives it the same raised
    // frame as A.
    nav->pushViewController(b, false);
    window->layoutIfNeeded();
    EXPECT_EQ(b->view()->frame().y(), -20);

    Application::sharedApplication().setStatusBarHidden(false);
    window->layoutIfNeeded();
    EXPECT_EQ(barBottom(), 64);
    // B was pushed while the status bar was hidden, so it has to give up the raised frame and fill
    // the container exactly.
    EXPECT_EQ(b->view()->frame(), nav->view()->bounds());
}

// One rule for every stack, whenever it was made: a tab laid out before the status bar hid shows
// its bar at the top when it is selected afterwards, as a screen made afterwards does, and back.
TEST_F(Navigation, EveryTabFollowsTheStatusBarWhenItShows)
{
    auto tabs = TabBarController::make();
    auto t = JournalingController::make("T", journal);
    auto other = NavigationController::make(t);
    tabs->setViewControllers({nav, other});
    window->setRootViewController(tabs);
    const auto barBottom = [](NavigationController& stack) {
        return stack.navigationBar()->convertRect(stack.navigationBar()->bounds(), nullptr).maxY();
    };
    const auto screenTop = [](ViewController& screen) { return screen.view()->convertRect(screen.view()->bounds(), nullptr).minY(); };
    // Selecting and laying out both tabs, and ending on the first, makes sure each stack has been
    // placed with the status bar showing before it changes.
    for (std::size_t index : {1u, 0u}) {
        tabs->setSelectedIndex(index);
        window->layoutIfNeeded();
    }
    struct Step {
        bool hidden;
        double barBottom;
        double screenTop;
    };
    // Hiding comes first and showing second, so the second row also checks the way back from the
    // raised position: 44 and -20 return to 64 and 0.
    for (const Step& step : {Step{true, 44, -20}, Step{false, 64, 0}}) {
        Application::sharedApplication().setStatusBarHidden(step.hidden);
        tabs->setSelectedIndex(0);
        window->layoutIfNeeded();
        EXPECT_EQ(barBottom(*nav), step.barBottom) << step.hidden;
        // This tab was not the selected one when the status bar changed; it has to catch up when
        // it is selected and laid out.
        tabs->setSelectedIndex(1);
        window->layoutIfNeeded();
        EXPECT_EQ(barBottom(*other), step.barBottom) << "a tab made before, hidden " << step.hidden;
        EXPECT_EQ(screenTop(*t), step.screenTop) << step.hidden;
        auto later = JournalingController::make("Later", journal);
        other->pushViewController(later, false);
        window->layoutIfNeeded();
        EXPECT_EQ(barBottom(*other), step.barBottom) << "a screen made after, hidden " << step.hidden;
        EXPECT_EQ(screenTop(*later), step.screenTop) << step.hidden;
        // Removes the extra screen so that T is on top again when the next row measures it.
        other->popViewController(false);
    }
}

TEST_F(Navigation, SetViewControllersReplacesTheStack)
{
    // The last entry becomes the top: B shows and C lies beneath it. C belongs to the stack even
    // though it is not the visible screen, while A loses its parent and disappears.
    nav->setViewControllers({c, b});
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), nav);
    EXPECT_EQ(a->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(b->appearance(), ViewController::Appearance::Appeared);
}

TEST_F(Navigation, BarShowsTitleItemsAndABackButtonThatPops)
{
    nav->pushViewController(b, false);
    // The title is set after the push, so the bar has to follow later changes to the top screen's
    // item, not just read it when the screen arrives.
    b->navigationItem().setTitle("Second");
    int saves = 0;
    b->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("Save", [&](BarButtonItem&) { ++saves; }));
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "Second");
    ASSERT_NE(bar->backButton(), nullptr);
    // The back button carries the title of the screen beneath, which the fixture set on A.
    EXPECT_EQ(bar->backButton()->currentTitle(), "First");

    TouchDriver touch{window};
    touch.tap(*bar->rightViews().front());
    EXPECT_EQ(saves, 1);
    touch.tap(*bar->backButton());
    EXPECT_EQ(nav->topViewController(), a);
    // A is the root, with nothing beneath it to go back to, so no back button is made.
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), "First");
}

TEST_F(Navigation, ALeftItemOrHidesBackButtonRemovesTheBackButton)
{
    nav->pushViewController(b, false);
    b->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("Close"));
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
    // Passing null takes the left item away, and the back button returns without another push or
    // pop.
    b->navigationItem().setLeftBarButtonItem(nullptr);
    EXPECT_NE(nav->navigationBar()->backButton(), nullptr);
    b->navigationItem().setHidesBackButton(true);
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
}

TEST_F(Navigation, ATitleButtonWithoutHeightStillShowsAndTakesTaps)
{
    int taps = 0;
    // The button is made without a frame, so any size it has later comes from the bar's layout.
    // That is why the window is laid out before the size is read and the tap is sent.
    auto button = Button::make();
    button->setTitle("保存");
    button->addTarget(Control::TouchUpInside, [&](Control&) { ++taps; });
    a->navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(button));
    window->layoutIfNeeded();
    EXPECT_GT(button->frame().height(), 0);
    EXPECT_GT(button->frame().width(), 0);
    TouchDriver touch{window};
    touch.tap(*button);
    EXPECT_EQ(taps, 1);
}

TEST_F(Navigation, ADisabledItemTakesNoTapsWhicheverViewShowsIt)
{
    // The four rows cross two choices: a custom button or a plain title item, and disabling it
    // before or after it is put in the bar.
    struct Case {
        const char* name;
        bool customView;
        bool disableBeforeShown;
    };
    for (const auto& entry : {Case{"custom button, disabled later", true, false}, Case{"custom button, disabled first", true, true},
             Case{"title item, disabled later", false, false}, Case{"title item, disabled first", false, true}}) {
        int taps = 0;
        std::shared_ptr<BarButtonItem> item;
        // Both branches feed the same counter, the custom button through its own target and the
        // title item through its handler, so the checks below need not know which view is shown.
        if (entry.customView) {
            auto button = Button::make();
            button->setTitle("保存");
            button->addTarget(Control::TouchUpInside, [&](Control&) { ++taps; });
            item = BarButtonItem::withCustomView(button);
        } else {
            item = BarButtonItem::withTitle("保存", [&](BarButtonItem&) { ++taps; });
        }
        if (entry.disableBeforeShown)
            item->setEnabled(false);
        a->navigationItem().setRightBarButtonItem(item);
        // In the rows disabled later this is the change under test; in the rows disabled first it
        // repeats a state already set.
        item->setEnabled(false);
        window->layoutIfNeeded();
        auto shown = nav->navigationBar()->rightViews().front();
        TouchDriver touch{window};
        touch.tap(*shown);
        EXPECT_EQ(taps, 0) << entry.name;
        // The bar hands out plain views, so a cast is needed to read the control state; it must
        // succeed for the title item's view as well as for the custom button.
        auto* control = dynamic_cast<Control*>(shown.get());
        ASSERT_NE(control, nullptr) << entry.name;
        EXPECT_TRUE(control->state() & Control::Disabled) << entry.name << ": the item looks disabled";
        // Enabling the item again and tapping the same view shows that taps do reach it, so the
        // zero counted before came from the disabled state.
        item->setEnabled(true);
        touch.tap(*shown);
        EXPECT_EQ(taps, 1) << entry.name;
    }
}

// Hands the choice of status bar style to whichever screen is on top of the stack.
class DeferringNavigation : public NavigationController {
public:
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return topViewController(); }
};

class LightScreen : public ViewController {
public:
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }
};

TEST_F(Navigation, StatusBarStyleFollowsTheScreenTheFrontDefersTo)
{
    auto deferring = std::make_shared<DeferringNavigation>();
    // This stack is built without a root screen, so the first push supplies it.
    deferring->pushViewController(ViewController::make(), false);
    window->setRootViewController(deferring);
    EXPECT_EQ(window->statusBarStyle(), ViewController::StatusBarStyle::Default);
    deferring->pushViewController(std::make_shared<LightScreen>(), false);
    // The window gives the new style right after the push; no separate call is needed to refresh
    // it.
    EXPECT_EQ(window->statusBarStyle(), ViewController::StatusBarStyle::LightContent);
    EXPECT_EQ(nav->effectiveStatusBarStyle(), ViewController::StatusBarStyle::Default) << "a plain stack decides itself";
}

TEST_F(Navigation, PresentAndDismissCoverAndUncoverThePresenter)
{
    bool presented = false;
    auto modal = NavigationController::make(b);
    // A makes the request, but the presentation is recorded on the stack that contains it, which
    // is why the checks below ask nav and not A.
    ASSERT_TRUE(a->present(modal, true, [&] { presented = true; }));
    // The completion has already run when present returns, even with animation and no clock
    // advance; dismiss behaves the same further down.
    EXPECT_TRUE(presented);
    EXPECT_EQ(*journal, (Journal{"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), modal);
    EXPECT_EQ(b->presentingViewController(), nav) << "the presenter is the screen's container";
    EXPECT_EQ(window->topPresentedViewController(), modal);
    // Refused because the stack is already presenting the modal; the return value is the only sign
    // of it here.
    EXPECT_FALSE(a->present(c, false)) << "one presentation at a time";

    journal->clear();
    bool dismissed = false;
    // B is only the content of the modal stack, yet dismissing from it takes the whole modal away.
    b->dismiss(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(*journal, (Journal{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(modal->viewIfLoaded()->superview(), nullptr);
}

TEST_F(Navigation, DismissingTheMiddleOfAChainTakesEverythingAbove)
{
    a->present(b, false);
    b->present(c, false);
    journal->clear();
    // The stack presents B and B presents C, so a single dismiss from A, at the bottom, has to
    // remove both.
    a->dismiss(false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
    // B went off screen when it presented C; it does not come back on the way out.
    EXPECT_EQ(*journal, (Journal{"C.willDisappear", "C.didDisappear", "A.willAppear", "A.didAppear"}));
}

TEST_F(Navigation, WhoGoesWhenAScreenThatPresentsSomethingIsDismissed)
{
    // B is presented by the stack; what B presents is either a pop-up B shows through (an alert)
    // or a full screen of its own; then dismiss is called on the stack or on B.
    const struct {
        const char* name;
        ViewController::PresentationStyle over;
        // True calls dismiss on the root stack, false on the presented screen itself.
        bool fromRoot;
        // Whether the presented screen leaves too, or only what it presents.
        bool screenGoes;
    } cases[] = {
        {"a screen under an alert dismissing itself goes with the alert", ViewController::PresentationStyle::OverFullScreen, false, true},
        {"the stack below takes the screen and its alert", ViewController::PresentationStyle::OverFullScreen, true, true},
        {"a screen covered by another dismisses the cover", ViewController::PresentationStyle::FullScreen, false, false},
        {"the root takes the whole chain", ViewController::PresentationStyle::FullScreen, true, true},
    };
    // The style decides what a screen's own dismiss means. With OverFullScreen above it, S goes
    // together with O; with FullScreen above it, only O goes and S stays presented by the stack. A
    // dismiss from the stack takes both either way.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto screen = JournalingController::make("S", journal);
        auto over = JournalingController::make("O", journal);
        over->setModalPresentationStyle(row.over);
        ASSERT_TRUE(nav->present(screen, false));
        ASSERT_TRUE(screen->present(over, false));
        if (row.fromRoot)
            nav->dismiss(false);
        else
            screen->dismiss(false);
        EXPECT_EQ(over->presentingViewController(), nullptr) << "what the screen presents goes in every case";
        EXPECT_EQ(over->viewIfLoaded()->superview(), nullptr);
        EXPECT_EQ(nav->presentedViewController() == nullptr, row.screenGoes);
        EXPECT_EQ(screen->viewIfLoaded()->superview() == nullptr, row.screenGoes);
        // In the row where the screen stays, this removes it so that the next row can present
        // again; in the others nothing is left to dismiss.
        nav->dismiss(false);
        ASSERT_EQ(nav->presentedViewController(), nullptr);
    }
    // An alert on the root alone: the root stays, the alert goes.
    auto alert = JournalingController::make("P", journal);
    alert->setModalPresentationStyle(ViewController::PresentationStyle::OverFullScreen);
    ASSERT_TRUE(a->present(alert, false));
    // The stack is the window's root and nobody presents it, so a dismiss can take only the alert.
    a->dismiss(false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(window->rootViewController(), nav);
}

TEST_F(Navigation, ReplacingTheWindowsRootTearsDownThePresentedChain)
{
    a->present(b, false);
    b->present(c, false);
    journal->clear();
    auto d = JournalingController::make("D", journal);
    window->setRootViewController(d);
    // Only C was visible, so only C is told that it disappears; A and B were already covered and
    // stay silent. D loads after the old chain has gone.
    EXPECT_EQ(*journal, (Journal{"C.willDisappear", "C.didDisappear", "D.load", "D.willAppear", "D.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    // One subview means that the old root's view and the presented views have all left the window.
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), d->view());
    EXPECT_EQ(window->topPresentedViewController(), d);
}

TEST_F(Navigation, PushedScreenThatHidesTheBottomBarHidesTheTabBar)
{
    auto tabs = TabBarController::make();
    auto second = NavigationController::make(JournalingController::make("T", journal));
    tabs->setViewControllers({nav, second});
    window->setRootViewController(tabs);
    EXPECT_FALSE(tabs->isTabBarHidden());
    // The request belongs to the pushed screen, so it holds only while B is on the stack: popping
    // B brings the tab bar back with no further call.
    b->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(b, false);
    EXPECT_TRUE(tabs->isTabBarHidden());
    nav->popViewController(false);
    EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(Navigation, TabsSwitchByTapAndInCodeWithAppearanceCallbacks)
{
    auto tabs = TabBarController::make();
    auto t = JournalingController::make("T", journal);
    t->setTitle("Two");
    a->setTitle("One");
    tabs->setViewControllers({nav, NavigationController::make(t)});
    window->setRootViewController(tabs);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // Making the tabs the window's root may log callbacks of its own; they are dropped so that
    // only the switch is compared.
    journal->clear();

    TouchDriver touch{window};
    // The tab buttons need their frames before a tap can be aimed at one.
    window->layoutIfNeeded();
    touch.tap(*tabs->tabBar()->itemButtons().at(1));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // T's load is logged here because a tab's view is not loaded until the tab is first selected.
    EXPECT_EQ(*journal, (Journal{"T.load", "A.willDisappear", "T.willAppear", "A.didDisappear", "T.didAppear"}));
    EXPECT_EQ(a->tabBarController(), tabs);

    // With two tabs index 7 is out of range; it is ignored, and the selection stays at 1 instead
    // of being clamped or cleared.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tabs->setSelectedIndex(0);
    EXPECT_EQ(tabs->selectedViewController(), nav);
}

TEST_F(Navigation, TabBadgeValueIsObservableAndShownOnTheTab)
{
    auto tabs = TabBarController::make();
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    // Each entry holds the new value first and the previous one second.
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> seen;
    auto item = nav->tabBarItem();
    const auto token = item->observeBadgeValue([&](const auto& now, const auto& old) { seen.emplace_back(now, old); });
    item->setBadgeValue("3");
    item->setBadgeValue("");
    // From here on changes go unrecorded, so clearing the badge on the next line adds no third
    // entry.
    item->removeBadgeObserver(token);
    item->setBadgeValue(std::nullopt);
    EXPECT_EQ(seen, (decltype(seen){{"3", std::nullopt}, {"", "3"}}));
    auto button = tabs->tabBar()->itemButtons().at(0);
    EXPECT_TRUE(button->badgeLabel()->isHidden());
    item->setBadgeValue("12");
    EXPECT_FALSE(button->badgeLabel()->isHidden());
    EXPECT_EQ(button->badgeLabel()->text(), "12");
}

TEST_F(Navigation, ReplaceableTabBarKeepsTheTabs)
{
    auto tabs = TabBarController::make();
    tabs->setViewControllers({nav, ViewController::make()});
    auto custom = TabBar::make();
    // A bar put in after the tabs were set takes over their two items and is placed in the
    // controller's view.
    tabs->setTabBar(custom);
    EXPECT_EQ(custom->items().size(), 2u);
    EXPECT_EQ(custom->superview(), tabs->view());
    for (auto& button : custom->itemButtons())
        button->removeFromSuperview();
    EXPECT_TRUE(custom->itemButtons().empty());
    // The items and their buttons are separate: removing every button view leaves the items as
    // they were.
    EXPECT_EQ(custom->items().size(), 2u);
}

// Code that removed the item buttons (to lay a bar of its own over them) does not see them again
// when a child added later rebuilds the items.
TEST_F(Navigation, RemovedTabButtonsStayRemovedWhenTheItemsChange)
{
    auto tabs = TabBarController::make();
    tabs->setViewControllers({nav, ViewController::make()});
    window->setRootViewController(tabs);
    // Without this check a bar that never made any buttons would pass the emptiness test below for
    // the wrong reason.
    ASSERT_EQ(tabs->tabBar()->itemButtons().size(), 2u);
    for (auto& button : tabs->tabBar()->itemButtons())
        button->removeFromSuperview();
    // The third child makes the bar rebuild from 2 items to 3, which is the moment when new
    // buttons could appear.
    tabs->addChild(ViewController::make());
    EXPECT_EQ(tabs->tabBar()->items().size(), 3u);
    EXPECT_TRUE(tabs->tabBar()->itemButtons().empty());
    // Looks through the real subviews as well, so a button that was added to the bar but left out
    // of itemButtons would still be found.
    for (const auto& view : tabs->tabBar()->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<TabBarItemButton>(view));
}

}
}

#pragma once

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollViewInsetAdjustment.h"
#include "platform/ui/TabBarItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class NavigationController;
class TabBarController;
class View;
class Window;

// Owns one screen's view tree and answers its life cycle. Owned by std::shared_ptr.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    enum class PresentationStyle {
        FullScreen,      // the presenter disappears under it
        OverFullScreen,  // the presenter stays visible underneath (alerts, pop-ups)
    };
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    enum class StatusBarStyle { Default, LightContent };
    // Edges along which the view extends under bars (bits).
    enum Edge : unsigned { EdgeNone = 0, EdgeTop = 1, EdgeLeft = 2, EdgeBottom = 4, EdgeRight = 8, EdgeAll = 15 };

    ViewController();
    ~ViewController() override;
    static std::shared_ptr<ViewController> make();

    // Name of the screen class, for the screen tester.
    virtual std::string className() const { return "ViewController"; }

    // The view, loaded on first access (loadView, then viewDidLoad).
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Sets the root view (from loadView, or a builder).
    void setView(std::shared_ptr<View>);

    // The title also names the screen's navigation item and tab item.
    const std::string& title() const { return m_title; }
    void setTitle(std::string);
    NavigationItem& navigationItem() { return *m_navigationItem; }
    const std::shared_ptr<TabBarItem>& tabBarItem() const { return m_tabBarItem; }
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // Containment.
    std::shared_ptr<ViewController> parent() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return m_children; }
    void addChild(const std::shared_ptr<ViewController>&);
    void removeFromParent();
    // The nearest navigation / tab bar controller above this one (itself excluded).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal presentation. Presenting from a controller that already presents one is refused
    // (returns false, the completion does not run), as the platform does.
    bool present(const std::shared_ptr<ViewController>&, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller presents (with everything above it); when it presents
    // nothing, asks its presenter to dismiss it.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return m_presented; }
    std::shared_ptr<ViewController> presentingViewController() const;
    PresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_presentationStyle = style; }

    // Status bar: the screen in front decides, or hands the decision to a child.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
    // The style in force for this screen after following the children it defers to.
    StatusBarStyle effectiveStatusBarStyle() const;

    // Screens here always fill their container, under every bar; these record what a screen asks
    // for, and decide whether the automatic scroll-view inset below counts the navigation bar.
    unsigned edgesForExtendedLayout() const { return m_extendedEdges; }
    void setEdgesForExtendedLayout(unsigned edges);
    bool extendedLayoutIncludesOpaqueBars() const { return m_underOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes);
    // On by default, as on the phone: the first scroll view (or web view) that fills the view from
    // its top, under a translucent navigation bar, gets a top content inset down to the bar's
    // bottom, so its content starts below the bar. Screens that leave that room themselves turn it off.
    bool automaticallyAdjustsScrollViewInsets() const { return m_adjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts);

    Appearance appearance() const { return m_appearance; }
    std::shared_ptr<Window> window() const;

    // Life cycle.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Appearance forwarding, for containers and the window: will-callbacks on begin,
    // did-callbacks on end, each to this controller and then to its visible children.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    Responder* nextResponder() const override;

protected:
    // The children whose views are on screen while this controller is (a navigation
    // controller's top screen, a tab bar controller's selected tab).
    virtual std::vector<std::shared_ptr<ViewController>> visibleChildren() const;
    virtual void didAddChild(ViewController*) {}

private:
    friend class Window;
    friend class View;
    friend class NavigationController;

    // After a layout of the view or of the bar above it.
    void adjustScrollViewInsets() { m_insetAdjustment.update(*this); }

    ViewController* presentationContext();
    void dismissPresented(bool animated);
    void tearDownPresentedChain();

    std::string m_title;
    std::shared_ptr<View> m_view;
    std::unique_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    bool m_hidesBottomBarWhenPushed = false;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_transitionAnimated = false;
    unsigned m_extendedEdges = EdgeAll;
    bool m_underOpaqueBars = false;
    bool m_adjustsScrollViewInsets = true;
    ScrollViewInsetAdjustment m_insetAdjustment;
    bool m_loading = false;
};

}

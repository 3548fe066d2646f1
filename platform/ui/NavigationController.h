#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// A stack of screens under a navigation bar. Appearance callbacks follow the platform's order:
// the leaving screen's will-disappear, the arriving one's will-appear, then the leaving one's
// did-disappear and the arriving one's did-appear. An animated push or pop on screen is a
// transition of kTransitionDuration; a push while one runs is ignored (a double tap opens one
// screen), and while the window shows one no touch reaches any screen.
class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;

    NavigationController();
    static std::shared_ptr<NavigationController> make(std::shared_ptr<ViewController> root = {});
    std::string className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>>, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller already on a stack (or a child elsewhere) is not pushed, nor any while a
    // transition runs.
    virtual void pushViewController(const std::shared_ptr<ViewController>&, bool animated);
    // The root is never popped; returns the popped screen(s).
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController*, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return m_bar; }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Told before and after a screen becomes the top one.
    void setOnWillShow(std::function<void(ViewController&, bool animated)> f) { m_onWillShow = std::move(f); }
    void setOnDidShow(std::function<void(ViewController&, bool animated)> f) { m_onDidShow = std::move(f); }

    void loadView() override;
    // The status bar may have come or gone while the stack was off screen: the bar takes its
    // place again, as every stack's does.
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> visibleChildren() const override;

private:
    enum class StackChange { BeforeTransition, AfterTransitionBegins };
    void replaceTop(const std::shared_ptr<ViewController>& leaving, const std::shared_ptr<ViewController>& arriving,
                    bool animated, const std::function<void()>& changeStack,
                    StackChange when = StackChange::AfterTransitionBegins);
    void beginTransition(bool animated);
    void installTopView();
    // Screens lay their content out below a bar that starts under the status bar; with the
    // status bar hidden the bar moves up, and the top screen with it.
    double statusBarShift() const;
    Rect topViewFrame() const;
    void refreshBar();
    void bottomBarVisibilityChanged();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    bool m_barHidden = false;
    int m_transitionsRunning = 0;
    std::function<void(ViewController&, bool)> m_onWillShow;
    std::function<void(ViewController&, bool)> m_onDidShow;
};

}

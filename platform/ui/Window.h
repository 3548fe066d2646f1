#pragma once

#include "platform/graphics/Screen.h"
#include "platform/ui/FocusSlot.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform::ui {

// The root of a view tree that is on screen. Holds the root controller; presented controllers
// put their views above it.
class Window : public View {
public:
    // The default frame is the main screen's bounds. A new window is hidden (it takes no touches
    // and paints nothing) until makeKeyAndVisible.
    explicit Window(const Rect& frame = Screen::main().bounds());
    ~Window() override;
    static std::shared_ptr<Window> make(const Rect& frame = Screen::main().bounds());
    std::string className() const override { return "Window"; }

    std::shared_ptr<ViewController> rootViewController() const { return m_root; }
    // Replacing the root dismisses everything the old root presented and takes its view away.
    void setRootViewController(std::shared_ptr<ViewController>);

    // Shows the window and makes it the application's key window; the root appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // The controller whose screen is in front: the end of the root's presented chain.
    std::shared_ptr<ViewController> topPresentedViewController() const;

    // The status-bar style of the screen in front.
    ViewController::StatusBarStyle statusBarStyle() const;

    // The focus of this window's views: each window keeps its own, whichever is key.
    FocusSlot& focus() { return m_focus; }
    // While a modal layer (an alert's screen) is up it holds the keyboard: the focus outside it
    // is kept aside, and comes back when the layer goes unless something here took the focus
    // meanwhile or the view left the window or was hidden.
    void keepFocusAsideFor(const View& layer);
    void giveBackFocusKeptFor(const View& layer);

    // Lays the tree out on the main run loop's next turn (setNeedsLayout anywhere below asks).
    void scheduleLayoutPass();

    void layoutSubviews() override;
    // Nothing while the application ignores touches.
    std::shared_ptr<View> hitTest(Point point) override;

private:
    struct KeptFocus {
        const View* layer;
        std::unique_ptr<FocusSlot> kept;
    };

    std::shared_ptr<ViewController> m_root;
    std::shared_ptr<bool> m_layoutScheduled = std::make_shared<bool>(false);
    FocusSlot m_focus;
    std::vector<KeptFocus> m_keptFocus;
};

}

#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/FrontScreen.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/PinchDriver.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class ScrollView;
class TableView;
class ViewController;
class Window;
}

namespace platform::testing {

// Drives screens the way a person would and reads what they show. Fingers are hit tested: a
// hidden, transparent, disabled or covered control cannot be tapped, and the call says so by
// returning false. Nothing runs on its own: pump(), pumpUntilIdle() and advance() move the main
// loop and the virtual clock.
class ScreenTester {
public:
    enum class Direction { Left, Right, Up, Down };
    struct Alert {
        std::optional<std::string> title;
        std::optional<std::string> message;
        std::vector<std::string> buttons;
    };

    // A new key window of the main screen's size with `root` as its root controller.
    explicit ScreenTester(std::shared_ptr<ui::ViewController> root);
    // An existing window (the application's key window, made by the code under test).
    explicit ScreenTester(std::shared_ptr<ui::Window> window);

    ui::Window& window() const { return *m_window; }

    // Reading.
    // The controller whose screen is in front (into navigation stacks and selected tabs; alerts
    // are read with alert()), and its class name.
    std::shared_ptr<ui::ViewController> topController() const;
    std::string topScreenName() const;
    // The title in the front navigation bar; empty without one.
    std::string navigationTitle() const;
    // The texts of every visible label, button, text field (its placeholder when empty) in
    // tree order.
    std::vector<std::string> visibleTexts() const;
    bool shows(const std::string& text) const { return find(text) != nullptr; }
    bool showsTextContaining(const std::string& part) const;
    // Visible labels of several lines whose frame shows fewer lines than their text takes (within
    // their line limit): each as its text and "shown/wanted" lines.
    struct CutLabel {
        std::string text;
        int shownLines = 0;
        int wantedLines = 0;
    };
    std::vector<CutLabel> labelsCutShort() const;
    std::optional<Alert> alert() const;

    // Finding, among visible views.
    std::shared_ptr<ui::View> find(const std::string& text) const;
    std::vector<std::shared_ptr<ui::View>> findAll(const std::string& text) const;
    std::shared_ptr<ui::View> findTag(long tag) const;
    std::shared_ptr<ui::View> findId(const std::string& accessibilityIdentifier) const;
    template <class T>
    std::vector<std::shared_ptr<T>> findAllOfType() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : visibleViews())
            if (auto typed = std::dynamic_pointer_cast<T>(view))
                found.push_back(typed);
        return found;
    }
    template <class T>
    std::shared_ptr<T> findType(std::size_t index = 0) const
    {
        auto all = findAllOfType<T>();
        return index < all.size() ? all[index] : nullptr;
    }

    // Acting; false when the target is missing or a finger cannot reach it.
    bool tap(const std::string& text);
    bool tap(const std::shared_ptr<ui::View>& view);
    bool tapAt(Point pointInWindow);
    bool longPress(const std::string& text, double seconds = 1.0);
    bool longPress(const std::shared_ptr<ui::View>& view, double seconds = 1.0);
    bool swipe(const std::shared_ptr<ui::View>& view, Direction direction, double distance = 150);
    // Two fingers spread (scale above 1) or close about the view's middle, or a point; false
    // when nothing there takes a pinch.
    bool pinch(const std::shared_ptr<ui::View>& view, double scale);
    bool pinchAt(Point pointInWindow, double scale);
    // Taps the field (found by its text or placeholder), then types `text` one character at a
    // time through the keyboard, so the field's delegate sees every change.
    bool typeInto(const std::string& fieldTextOrPlaceholder, const std::string& text);
    bool typeInto(const std::shared_ptr<ui::View>& field, const std::string& text);
    // Composition on the focused input, as a Chinese input method does it.
    void composeMarkedText(const std::string& marked);
    void commitMarkedText(const std::string& text);
    void pressReturn();
    bool tapAlertButton(const std::string& title);
    // The back button of the front navigation bar.
    bool tapBack();
    // Scrolls until the row has a cell; false for a row the table does not have.
    bool scrollToRow(const std::shared_ptr<ui::TableView>& table, ui::IndexPath path);
    bool tapRow(const std::shared_ptr<ui::TableView>& table, ui::IndexPath path);
    // A finger pulls the content down from its top by `distance` and lets go.
    bool pullDown(const std::shared_ptr<ui::ScrollView>& scrollView, double distance = 100);

    // Time.
    void pump();
    // Runs what is ready and waits for background work, letting the virtual clock run through
    // animations in flight; timers and delayed calls further out stay pending.
    void pumpUntilIdle();
    void advance(double seconds);

    // Lays out and paints the window to a PNG.
    bool snapshot(const std::string& path) const;

private:
    std::vector<std::shared_ptr<ui::View>> visibleViews() const;
    // Where a finger should land to reach the view, if it can.
    std::optional<Point> reachablePoint(const std::shared_ptr<ui::View>& view) const;
    std::shared_ptr<ui::View> firstWhere(const std::function<bool(const ui::View&)>&) const;

    std::shared_ptr<ui::Window> m_window;
    mutable ui::TouchDriver m_touches;
    ui::PinchDriver m_pinches;
};

// The text a view shows to a reader (see platform/ui/FrontScreen.h).
using ui::displayedText;

}

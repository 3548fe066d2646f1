#pragma once

#include "platform/display/FingerPinch.h"
#include "platform/display/InputTranslator.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/DrawingHandles.h"
#include "platform/graphics/Geometry.h"
#include "platform/render/RetainedFrame.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace platform::ui {
class Window;
}

namespace platform::display {

class StripPut;

// The desktop window (SDL2) that shows the application's key window at a phone's size. It is the
// main run loop's event source: the loop sleeps until a desktop event, a post or a delayed call,
// and a frame is painted only after something ran or arrived, at most at the display's rate.
// The pointer, the wheel and the keyboard reach the screens through an InputTranslator.
class DesktopWindow : public RunLoopEventSource {
public:
    struct Options {
        Size screen{375, 667};
        double scale = 0;         // 0: the largest that fits the display
        // A file that gets the screen's description after each frame, with the line
        // "application active" or "application inactive".
        std::string describeTo;
    };

    // Opens the window (shown with its first frame) and sets the main screen's size and scale to
    // it; nullptr with the reason in `why` when there is no display to open it on. Call before
    // any other thread starts: the desktop library reads the environment this sets.
    static std::unique_ptr<DesktopWindow> open(const Options&, std::string& why);
    ~DesktopWindow() override;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Called each time the person closes the window (a second close asks for the end at once),
    // and once when the desktop ends the session.
    void setCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }

    double scale() const { return m_scale; }
    // Paints what changed in the key window and shows those pixels now; false without one.
    bool present();
    // Shows the whole frame painted last again, without painting (the floor of a frame's cost).
    void showFrame();
    // When the last frame was shown.
    std::chrono::steady_clock::time_point lastFrameShown() const { return m_lastFrame; }

    // Brings the window to the front with the keyboard's focus, restored if it was minimised
    // (the click on one of the application's notifications).
    void raise();
    // The application icon's badge number. The title counts only what it gained while the window
    // was not the active one (what the person has not seen), and shows the plain title again once
    // the window becomes active.
    void showBadge(long count);

    // How often the window has looked at the display's connection for events (each look reads
    // it): once a turn at rest.
    std::uint64_t connectionLooks() const { return m_looks; }

    void dispatchEvents() override;
    void waitForEvents(double timeoutSeconds, bool tasksRan) override;
    void wake() override;

private:
    DesktopWindow(SDL_Window*, const Options&, double scale, double refreshRate);
    void handle(const SDL_Event&);
    void handleWindowEvent(const SDL_Event&);
    void showTitle();
    void handleKey(const SDL_Event&);
    void handleWheel(const SDL_Event&);
    void handleFinger(const SDL_Event&);
    void close();
    void enterBackground();
    void enterForeground();
    void focusChanged(bool focused);
    InputTranslator* translator();
    Point pointOf(int x, int y) const;
    void installClipboard();
    void show(const std::vector<PixelRect>&);

    SDL_Window* m_window;
    RetainedFrame m_frame;  // at the pixel scale
    SDL_Surface* m_target = nullptr;  // the window's image the frame went to last
    std::unique_ptr<StripPut> m_strips;  // none off X
    Options m_options;
    double m_scale;
    std::chrono::duration<double> m_frameInterval;
    std::chrono::steady_clock::time_point m_lastFrame{};
    std::chrono::steady_clock::time_point m_frameStarted{};  // when the last frame shown began painting
    std::optional<double> m_shownAt;  // the shared clock's time the last frame shown was painted at
    std::uint32_t m_wakeEvent = 0;
    // The X connection, watched when the loop sleeps in GLib's poll (-1: not read yet).
    int m_connectionFd = -1;
    // Where the connection stood after the wait's look, while nothing has arrived on it since.
    std::optional<unsigned long> m_lookedAt;
    std::uint64_t m_looks = 0;
    std::atomic<bool> m_wakePending{false};
    bool m_dirty = true;
    bool m_shown = false;
    bool m_closed = false;
    bool m_inBackground = false;
    long m_badge = 0;
    long m_unseen = 0;  // the title's count
    std::string m_lastDescription;
    std::weak_ptr<ui::Window> m_translatedWindow;
    std::unique_ptr<InputTranslator> m_translator;
    FingerPinch m_fingers;
    std::function<void()> m_onClose;
};

}

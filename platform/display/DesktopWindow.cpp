#include "platform/display/DesktopWindow.h"

#include "platform/display/DesktopClipboard.h"
#include "platform/display/DesktopKeys.h"
#include "platform/display/ScreenDescription.h"
#include "platform/display/SessionBus.h"
#include "platform/display/StripPut.h"
#include "platform/display/WindowConnection.h"
#include "platform/display/WindowGeometry.h"
#include "platform/display/XDisplayErrors.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/GLibMainContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {

constexpr const char* kTitle = "Vaxiqo家长端";
constexpr double kDefaultRefreshRate = 60;

}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const Options& options, std::string& why)
{
    // The client ends on SIGINT and SIGTERM itself, saving first; the desktop's own signal
    // handling would turn them into a quit event only while a window is open.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A close of the window is its own event only: the quit event the desktop library would add
    // to it made one close look like two.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The frame is painted in memory; blitting it into the window's own image needs no GL. An
    // accelerated window surface would load the GL driver and make the shown window again for
    // OpenGL (it flashed up twice).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    keepSessionBusFromAutolaunching();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    // Without a desktop SDL falls back to drivers that show nothing to a person (the console's,
    // an offscreen one); only a driver asked for by name (a benchmark's offscreen) stands in.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver != "x11" && driver != "wayland" && !SDL_getenv("SDL_VIDEODRIVER")) {
        why = "no desktop display (video driver \"" + driver + "\")";
        SDL_Quit();
        return nullptr;
    }
    SDL_DisplayMode mode{};
    double displayHeight = 0;
    double refreshRate = kDefaultRefreshRate;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        displayHeight = mode.h;
        if (mode.refresh_rate > 0)
            refreshRate = mode.refresh_rate;
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        displayHeight = usable.h;
    const double scale = options.scale > 0 ? options.scale : fittingScale(options.screen.height, displayHeight);
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          pixelLength(options.screen.width, scale),
                                          pixelLength(options.screen.height, scale), SDL_WINDOW_HIDDEN);
    if (!window) {
        why = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    Screen::main().setSize(options.screen);
    Screen::main().setScale(scale);
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow(window, options, scale, refreshRate));
    desktop->present();
    return desktop;
}

DesktopWindow::DesktopWindow(SDL_Window* window, const Options& options, double scale, double refreshRate)
    : m_window(window)
    , m_frame(options.screen, scale)
    , m_options(options)
    , m_scale(scale)
    , m_frameInterval(1.0 / refreshRate)
{
    m_wakeEvent = SDL_RegisterEvents(1);
    // The X events themselves too: the focus's changes are read from them as they come.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    installClipboard();
    ui::animations::setLive(true);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") {
        handleXErrors([this] { close(); });
        m_strips = StripPut::forWindow(window);
    }
}

DesktopWindow::~DesktopWindow()
{
    ui::Pasteboard::generalPasteboard().setBackend({});
    ui::animations::setLive(false);
    if (RunLoop::main().isCurrentThread())
        RunLoop::main().setEventSource(nullptr);
    m_strips.reset();
    SDL_DestroyWindow(m_window);
    SDL_Quit();
}

void DesktopWindow::installClipboard()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    ui::Pasteboard::generalPasteboard().setBackend(desktopClipboard(driver && std::string(driver) == "x11"));
}

Point DesktopWindow::pointOf(int x, int y) const
{
    return {x / m_scale, y / m_scale};
}

InputTranslator* DesktopWindow::translator()
{
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window)
        return nullptr;
    if (!m_translator || m_translatedWindow.lock() != window) {
        m_translator = std::make_unique<InputTranslator>(window);
        m_translatedWindow = window;
    }
    return m_translator.get();
}

bool DesktopWindow::present()
{
    auto window = ui::Application::sharedApplication().keyWindow();
    const auto started = std::chrono::steady_clock::now();
    const double paintedAt = Clock::shared().now();
    const auto changed = m_frame.paint(window.get());
    // Only a frame that showed pixels counts against the display's rate: one that showed nothing
    // (the wheel's turn, before the engine has repainted) must not hold back the next change.
    const bool showing = !m_shown || !changed.empty();
    // The window shows once, with its first frame (painted at opening): never empty.
    if (!m_shown) {
        SDL_ShowWindow(m_window);
        m_shown = true;
        show({m_frame.whole()});
    } else if (!changed.empty()) {
        show(changed);
    }
    if (showing) {
        // The display's rate runs from frame start to frame start: the painting's own time is not
        // waited again.
        m_frameStarted = started;
        m_lastFrame = std::chrono::steady_clock::now();
        m_shownAt = paintedAt;
    }
    m_dirty = false;
    if (!m_options.describeTo.empty()) {
        auto description = describeScreen(window, m_scale);
        const bool active = ui::Application::sharedApplication().applicationState() == ui::Application::State::Active;
        description += active ? "application active\n" : "application inactive\n";
        if (description != m_lastDescription && writeScreenDescription(description, m_options.describeTo))
            m_lastDescription = std::move(description);
    }
    return window != nullptr;
}

void DesktopWindow::showFrame()
{
    show({m_frame.whole()});
}

void DesktopWindow::show(const std::vector<PixelRect>& area)
{
    cairo_surface_t* canvas = m_frame.surface();
    // The frame is 32-bit XRGB, the layout SDL calls RGB888: the blit only copies.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(canvas), cairo_image_surface_get_width(canvas),
        cairo_image_surface_get_height(canvas), 32, cairo_image_surface_get_stride(canvas), SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    // A window image made anew (SDL remakes it when the window changes) holds nothing yet.
    const std::vector<PixelRect> whole{m_frame.whole()};
    const std::vector<PixelRect>& shown = target == m_target ? area : whole;
    m_target = target;
    if (frame && target) {
        std::vector<SDL_Rect> rects;
        rects.reserve(shown.size());
        for (const PixelRect& r : shown) {
            SDL_Rect rect{r.x, r.y, r.width, r.height};
            SDL_Rect into = rect;
            SDL_BlitSurface(frame, &rect, target, &into);
            rects.push_back(rect);
        }
        // Only the rows and columns that changed go to the display: a strip as a request that
        // carries it, without waiting for the server; more through SDL's shared memory.
        if (m_strips && StripPut::carries(shown))
            m_strips->put(cairo_image_surface_get_data(canvas), cairo_image_surface_get_width(canvas),
                          cairo_image_surface_get_height(canvas), cairo_image_surface_get_stride(canvas), shown);
        else
            SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
    }
    if (frame)
        SDL_FreeSurface(frame);
}

void DesktopWindow::dispatchEvents()
{
    // The wait looked at the connection last, took all there was, and since then nothing has
    // arrived on it nor been read off it: what came is in SDL's queue, and another look would
    // only read nothing. Handling an event may read the connection (a frame shown again, the
    // clipboard): after one, each take looks again.
    bool look = !m_lookedAt || quietConnectionMark(m_window) != m_lookedAt;
    m_lookedAt.reset();
    SDL_Event event;
    for (;;) {
        if (look)
            ++m_looks;
        const int taken = look ? SDL_PollEvent(&event) : SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (taken != 1)
            break;
        look = true;
        // A closed window takes nothing more but another close: the end asked for again.
        if (m_closed) {
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
                close();
            continue;
        }
        handle(event);
    }
}

void DesktopWindow::waitForEvents(double timeoutSeconds, bool tasksRan)
{
    if (m_closed)
        return;
    const bool animating = ui::animations::running();
    if (tasksRan || animating)
        m_dirty = true;
    if (m_dirty && !m_inBackground) {
        // Frames come at most at the display's rate: changes in between join the next one.
        const auto due = m_frameStarted + std::chrono::duration_cast<std::chrono::steady_clock::duration>(m_frameInterval);
        double untilDue = std::chrono::duration<double>(due - std::chrono::steady_clock::now()).count();
        if (untilDue <= 0) {
            present();
            untilDue = m_frameInterval.count();
        }
        if ((m_dirty || animating) && (timeoutSeconds < 0 || untilDue < timeoutSeconds))
            timeoutSeconds = untilDue;
    }
    auto& glib = GLibMainContext::shared();
    if (glib.isServed()) {
        // The browser's toolkit lives on GLib: sleep in its poll, watching our X connection too.
        // Events Xlib already read off the connection would not wake the poll: take them first.
        SDL_PumpEvents();
        ++m_looks;
        m_lookedAt = quietConnectionMark(m_window);
        if (m_wakePending.exchange(false) || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            return;
        if (m_connectionFd < 0)
            m_connectionFd = windowConnectionFd(m_window);
        if (glib.waitWithFd(timeoutSeconds, m_connectionFd))
            m_lookedAt.reset();
        // The loop looks at its queue after this return: a wake that came before it is spent
        // (a post from GLib's sources just dispatched); kept, it would end the next wait at once.
        m_wakePending = false;
        return;
    }
    if (m_wakePending.exchange(false))
        return;
    // Work waits for the next turn: the frame, if due, is painted; nothing is waited for.
    if (timeoutSeconds == 0)
        return;
    const int milliseconds = timeoutSeconds < 0 ? -1 : std::max(1, static_cast<int>(std::ceil(timeoutSeconds * 1000)));
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void DesktopWindow::wake()
{
    if (m_wakePending.exchange(true))
        return;
    // From the loop's own thread (a timer set again, a frame that posted) the flag is enough: the
    // wait looks at it before it sleeps. Waking the poll would cost a turn and reads of the X
    // connection that find nothing.
    if (RunLoop::main().isCurrentThread())
        return;
    GLibMainContext::shared().wake();
    SDL_Event event{};
    event.type = m_wakeEvent;
    SDL_PushEvent(&event);
}

void DesktopWindow::handle(const SDL_Event& event)
{
    if (event.type == m_wakeEvent) {
        m_wakePending = false;
        return;
    }
    if (event.type == SDL_SYSWMEVENT) {
        if (const auto focused = focusChangeOf(m_window, *event.syswm.msg)) {
            m_dirty = true;
            focusChanged(*focused);
        }
        return;
    }
    m_dirty = true;
    InputTranslator* input = translator();
    switch (event.type) {
    case SDL_QUIT:
        // The desktop's end of the session: once.
        if (!m_closed)
            close();
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (input && event.button.button == SDL_BUTTON_LEFT) {
            SDL_CaptureMouse(SDL_TRUE);
            // The person aimed at the frame shown last: a step taken since (a slide begun) may
            // have moved the tree already.
            input->buttonDown(pointOf(event.button.x, event.button.y), m_shownAt);
        }
        break;
    case SDL_MOUSEMOTION:
        if (input && (event.motion.state & SDL_BUTTON_LMASK))
            input->pointerMoved(pointOf(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (input && event.button.button == SDL_BUTTON_LEFT) {
            SDL_CaptureMouse(SDL_FALSE);
            input->buttonUp(pointOf(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event);
        break;
    // Two fingers pinch. SDL's own multi-finger gesture events carry the same spread only as a
    // change from the last event, in the device's units; the fingers give the exact ratio.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(event);
        break;
    case SDL_TEXTINPUT:
        if (input)
            input->text(event.text.text);
        break;
    case SDL_TEXTEDITING:
        if (input)
            input->composition(event.edit.text);
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    default:
        break;
    }
}

void DesktopWindow::handleKey(const SDL_Event& event)
{
    InputTranslator* input = translator();
    if (auto key = keyPressOf(event.key.keysym); key && input)
        input->key(*key);
}

void DesktopWindow::handleWheel(const SDL_Event& event)
{
    InputTranslator* input = translator();
    if (!input)
        return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    if (SDL_GetModState() & KMOD_CTRL)
        input->zoomWheel(pointOf(x, y), flip * event.wheel.preciseY);
    else
        input->wheel(pointOf(x, y), {flip * event.wheel.preciseX, flip * event.wheel.preciseY});
}

void DesktopWindow::handleFinger(const SDL_Event& event)
{
    const auto& finger = event.tfinger;
    const FingerPinch::Finger id{finger.touchId, finger.fingerId};
    const Point at{finger.x, finger.y};
    FingerPinch::Step step = FingerPinch::Step::None;
    if (event.type == SDL_FINGERDOWN)
        step = m_fingers.down(id, at);
    else if (event.type == SDL_FINGERMOTION)
        step = m_fingers.moved(id, at);
    else
        step = m_fingers.up(id);
    InputTranslator* input = translator();
    if (!input || step == FingerPinch::Step::None)
        return;
    if (step == FingerPinch::Step::Ended) {
        input->pinchEnded();
        return;
    }
    // A touch screen's fingers are where they touch the window; a touchpad's centre is the pointer.
    Point centre;
    if (SDL_GetTouchDeviceType(m_fingers.device()) == SDL_TOUCH_DEVICE_DIRECT) {
        const Point onDevice = m_fingers.centre();
        centre = {onDevice.x * m_options.screen.width, onDevice.y * m_options.screen.height};
    } else {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        centre = pointOf(x, y);
    }
    if (step == FingerPinch::Step::Began)
        input->pinchBegan(centre);
    else
        input->pinchChanged(centre, m_fingers.scale());
}

void DesktopWindow::handleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        close();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The desktop lost what the window showed (restored, uncovered): the last frame goes
        // back at once, before anything that runs on coming back.
        showFrame();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        enterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        enterForeground();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusChanged(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_fingers.lost();
        if (m_translator)
            m_translator->pointerLost();
        focusChanged(false);
        break;
    default:
        break;
    }
}

// The window with the keyboard's focus is the desktop's active one: another window taking the
// focus is what the phone's interruptions are, and coming back makes the application active.
void DesktopWindow::focusChanged(bool focused)
{
    if (m_inBackground)
        return;
    auto& app = ui::Application::sharedApplication();
    using State = ui::Application::State;
    if (!focused && app.applicationState() == State::Active)
        app.resignActive();
    else if (focused && app.applicationState() == State::Inactive)
        app.becomeActive();
    if (focused && m_unseen > 0) {
        m_unseen = 0;
        showTitle();
    }
}

void DesktopWindow::enterBackground()
{
    if (m_inBackground)
        return;
    m_inBackground = true;
    auto& app = ui::Application::sharedApplication();
    // The focus may have gone first: the application has resigned already.
    if (app.applicationState() == ui::Application::State::Active)
        app.resignActive();
    app.enterBackground();
}

void DesktopWindow::enterForeground()
{
    if (!m_inBackground)
        return;
    m_inBackground = false;
    // A fresh frame before the screens' work on coming back: the window is never left blank.
    present();
    auto& app = ui::Application::sharedApplication();
    app.enterForeground();
    app.becomeActive();
    m_unseen = 0;
    showTitle();
}

void DesktopWindow::raise()
{
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
    // The person asked for the window: it takes the focus also where no window manager hands it over.
    SDL_SetWindowInputFocus(m_window);
}

void DesktopWindow::showBadge(long count)
{
    const bool active = ui::Application::sharedApplication().applicationState() == ui::Application::State::Active;
    if (count <= 0 || active)
        m_unseen = 0;
    else if (count > m_badge)
        m_unseen += count - m_badge;
    m_badge = count;
    showTitle();
}

void DesktopWindow::showTitle()
{
    const std::string title = m_unseen > 0 ? "(" + std::to_string(m_unseen) + ") " + kTitle : std::string(kTitle);
    SDL_SetWindowTitle(m_window, title.c_str());
}

void DesktopWindow::close()
{
    m_closed = true;
    if (m_onClose)
        m_onClose();
}

}

/*
 * Joins a web engine to the view system: touches, keys and wheel turns go to the engine, while its
 * load, script and dialog events come back through the callbacks set in connectEngine to the
 * delegate, the bridge or a popup. The page fills the view below the scroll view's top inset, so
 * pageFrame is the common base for layout, painting and every point sent on. Views are to be
 * created with make, because the gestures and the timed goBack need a shared owner.
 */
#include "platform/ui/WebView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/WebViewPopups.h"

#include <algorithm>

namespace platform::ui {

// The gestures take a reference to the engine, so m_engine has to stay declared before
// m_pageGestures: members are built in that order and destroyed in reverse.
WebView::WebView(const Rect& frame, std::unique_ptr<WebEngine> engine)
    : View(frame)
    , m_engine(engine ? std::move(engine) : WebEngine::makeDefault())
    , m_scrollView(ScrollView::make({{}, frame.size}))
    , m_pageGestures(*m_engine, [this](Point inView) { return pagePoint(inView); })
{
    connectEngine();
}

// A back may still be waiting; cancelling drops its timer along with the view.
WebView::~WebView() { RunLoop::main().cancel(m_backTimer); }

std::shared_ptr<WebView> WebView::make(const Rect& frame, std::unique_ptr<WebEngine> engine)
{
    auto webView = std::make_shared<WebView>(frame, std::move(engine));
    // The gestures' recognisers need the view's shared owner.
    webView->m_pageGestures.attachTo(*webView);
    return webView;
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    // The engine gets the size left under the inset, not the view's full size, so the layout
    // matches what draw() paints.
    m_engine->setViewport(pageFrame().size, Screen::main().scale());
}

Rect WebView::pageFrame() const
{
    const Size size = bounds().size;
    // Clamped so the page's height cannot go below zero: in a view 480 high, an inset of 64 leaves
    // 416 and one of 600 leaves 0.
    const double top = std::clamp(m_scrollView->contentInset().top, 0.0, size.height);
    return {0, top, size.width, size.height - top};
}

// With a top inset of 64, the view's point (10, 100) is the page's (10, 36).
Point WebView::pagePoint(Point inView) const
{
    const Rect page = pageFrame();
    return {inView.x - page.x(), inView.y - page.y()};
}

// The callbacks hold a bare `this`, as the view owns the engine. The delegate and progress handler
// are looked up at each event, so they may be set or cleared later.
void WebView::connectEngine()
{
    WebEngine::Events events;
    events.shouldStartLoad = [this](const HttpRequest& request, WebNavigationType type) {
        // Without a delegate every load is allowed.
        return !m_delegate || m_delegate->webViewShouldStartLoad(*this, request, type);
    };
    events.didStartLoad = [this](const HttpRequest&, WebNavigationType) {
        if (m_delegate)
            m_delegate->webViewDidStartLoad(*this);
    };
    events.progress = [this](double progress) {
        if (m_progressHandler)
            m_progressHandler(progress);
    };
    events.didFinishLoad = [this](const HttpRequest&) {
        setNeedsDisplay();
        if (m_delegate)
            m_delegate->webViewDidFinishLoad(*this);
    };
    events.didFailLoad = [this](const WebError& error) {
        if (m_delegate)
            m_delegate->webViewDidFailLoad(*this, error);
    };
    events.scriptMessage = [this](const std::string& name, const std::string& data, const std::string& caller, WebEngine::ResponseCallback response) {
        // The result tells the engine whether a handler of that name was registered.
        return m_bridge.dispatch(name, data, caller, std::move(response));
    };
    events.needsDisplay = [this] { setNeedsDisplay(); };
    events.dialog = [this](const PageDialog& dialog, PageDialogAnswer answer) { presentPageDialog(*this, dialog, std::move(answer)); };
    events.optionMenu = [this](const PageOptionMenu& menu, PageOptionMenuAnswer answer) {
        presentPageOptionMenu(*this, menu, std::move(answer));
    };
    events.pageNotAnswering = [this](PageNotAnsweringAnswer answer) { return askToEndPage(*this, std::move(answer)); };
    m_engine->setEvents(std::move(events));
}

void WebView::loadRequest(const HttpRequest& request) { m_engine->load(request, WebNavigationType::Other); }
void WebView::stopLoading() { m_engine->stop(); }
bool WebView::canGoBack() const { return m_engine->canGoBack(); }
bool WebView::canGoForward() const { return m_engine->canGoForward(); }
void WebView::reload() { m_engine->reload(); }
void WebView::goBack() { m_engine->goBack(); }

void WebView::goBack(std::function<void()> notGoneBack)
{
    // The entry moves only once the page's process takes the back: a process stuck in a script
    // never does.
    RunLoop::main().cancel(m_backTimer);
    // Taken before the engine is asked to go back. It is only compared for identity later, not
    // read through.
    const void* from = m_engine->historyEntry();
    m_notGoneBack = std::move(notGoneBack);
    m_engine->goBack();
    std::weak_ptr<View> weak = weak_from_this();
    // The timer holds the view weakly, so waiting does not keep it alive.
    m_backTimer = RunLoop::main().schedule(kGoBackMomentSeconds, [weak, from] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self)
            return;
        // The timer has fired, so its id is forgotten before anything can try to cancel it.
        self->m_backTimer = 0;
        // Taken out of the member before it runs, since it may call goBack again and store a new
        // one. If the page did move, it is dropped without running.
        auto notGone = std::move(self->m_notGoneBack);
        if (self->m_engine->historyEntry() == from && notGone)
            notGone();
    });
}

void WebView::goForward() { m_engine->goForward(); }

void WebView::draw(GraphicsContext& context, const Rect& rect)
{
    View::draw(context, rect);
    const Rect page = pageFrame();
    // The engine paints from its own origin, so the context is shifted to the page's corner; save
    // and restore keep the shift from reaching later drawing.
    context.save();
    context.translate(page.x(), page.y());
    m_engine->paint(context, page.size);
    context.restore();
}

// Takes the focus when the touch starts, so the request comes before the tap that touchesEnded
// sends.
void WebView::touchesBegan(const Touch&)
{
    if (!isFirstResponder())
        becomeFirstResponder();
}

void WebView::touchesMoved(const Touch&) {}

// Only a touch no drag or hold took is a tap.
void WebView::touchesEnded(const Touch& touch) { m_engine->tap(pagePoint(touch.locationIn(this))); }

void WebView::touchesCancelled(const Touch&) {}

bool WebView::movesAlong(Point translation) const { return m_pageGestures.movesAlong(translation); }

void WebView::wheel(Point point, Point notches) { m_engine->wheel(pagePoint(point), notches); }
void WebView::pageKey(const KeyPress& key) { m_engine->key(key); }

// Reports the key as handled whatever the page does with it, as scrollWheel does for wheel turns.
bool WebView::keyDown(const KeyPress& key)
{
    pageKey(key);
    return true;
}

bool WebView::scrollWheel(const WheelTurn& turn)
{
    // Two conversions: from the window to this view here, then from the view to the page in
    // wheel().
    wheel(convertPointFrom(turn.locationInWindow, nullptr), turn.notches);
    return true;
}

void WebView::didBecomeFirstResponder() { m_engine->setFocused(true); }
void WebView::didResignFirstResponder() { m_engine->setFocused(false); }

void WebView::insertText(const std::string& text) { m_engine->insertText(text); }
// A deletion reaches the page as a Backspace key press, just as returnKey sends Return, not as an
// edit of its text.
void WebView::deleteBackward() { m_engine->key({KeyPress::kBackspace, 0}); }
void WebView::setMarkedText(const std::string& text) { m_engine->setComposition(text); }
void WebView::commitMarkedText(const std::string& text) { m_engine->insertText(text); }

// Tells only whether the page has a composition; the range itself is a fixed {0, 0} and gives no
// position.
std::optional<Range> WebView::markedTextRange() const
{
    if (!m_engine->hasComposition())
        return std::nullopt;
    return Range{0, 0};
}

void WebView::returnKey() { m_engine->key({KeyPress::kReturn, 0}); }

}

#include "platform/ui/WebView.h"

#include "platform/foundation/Screen.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Touch.h"
#include "platform/ui/WebPageView.h"

#include <algorithm>

namespace platform::ui {

WebView::WebView(const Rect& frame, std::unique_ptr<WebEngine> engine)
    : View(frame)
    , m_engine(engine ? std::move(engine) : WebEngine::makeDefault())
    , m_scrollView(ScrollView::make({{}, frame.size}))
    , m_pageView(WebPageView::make())
{
    // A page is read up and down, and dragging past its edges would fight a scroll view around it.
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->addSubview(m_pageView);
    connectEngine();
}

std::shared_ptr<WebView> WebView::make(const Rect& frame, std::unique_ptr<WebEngine> engine)
{
    auto webView = std::make_shared<WebView>(frame, std::move(engine));
    webView->attachScrollView();
    return webView;
}

const std::vector<WebPageBlock>& WebView::pageBlocks() const { return m_pageView->blocks(); }

const std::shared_ptr<ScrollView>& WebView::scrollView()
{
    attachScrollView();
    return m_scrollView;
}

void WebView::attachScrollView()
{
    // A browser engine scrolls its page itself.
    if (m_engine->paintsPage())
        return;
    if (m_scrollView->superview().get() != this)
        insertSubview(m_scrollView, 0);
}

void WebView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    attachScrollView();
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    attachScrollView();
    layOutPage();
}

Rect WebView::pageFrame() const
{
    const Size size = bounds().size;
    const double top = std::clamp(m_scrollView->contentInset().top, 0.0, size.height);
    return {0, top, size.width, size.height - top};
}

Point WebView::pagePoint(Point inView) const
{
    const Rect page = pageFrame();
    return {inView.x - page.x(), inView.y - page.y()};
}

void WebView::layOutPage()
{
    const Size size = bounds().size;
    if (m_engine->paintsPage()) {
        m_engine->setViewport(pageFrame().size, Screen::main().scale());
        return;
    }
    m_scrollView->setFrame({{}, size});
    const double height = m_pageView->heightForWidth(size.width);
    m_pageView->setFrame({0, 0, size.width, height});
    m_scrollView->setContentSize({size.width, height});
    const Point offset = m_scrollView->contentOffset();
    const Point low = m_scrollView->minimumContentOffset();
    const Point high = m_scrollView->maximumContentOffset();
    m_scrollView->setContentOffset({std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)});
}

void WebView::connectEngine()
{
    WebEngine::Events events;
    events.shouldStartLoad = [this](const HttpRequest& request, WebNavigationType type) {
        const bool allowed = !m_delegate || m_delegate->webViewShouldStartLoad(*this, request, type);
        if (!allowed)
            m_nextMove = Move::New;
        return allowed;
    };
    events.didStartLoad = [this](const HttpRequest&, WebNavigationType) {
        m_loadingMove = m_nextMove;
        m_loadingIndex = m_nextIndex;
        m_nextMove = Move::New;
        if (m_delegate)
            m_delegate->webViewDidStartLoad(*this);
    };
    events.progress = [this](double progress) {
        if (m_progressHandler)
            m_progressHandler(progress);
    };
    events.didFinishLoad = [this](const HttpRequest& request) {
        if (m_engine->paintsPage()) {
            setNeedsDisplay();
            if (m_delegate)
                m_delegate->webViewDidFinishLoad(*this);
            return;
        }
        m_pageView->setBlocks(WebPageText::blocks(m_engine->html()));
        attachScrollView();
        layOutPage();
        m_scrollView->setContentOffset(m_scrollView->minimumContentOffset());
        setNeedsDisplay();
        switch (m_loadingMove) {
        case Move::New:
            m_history.resize(static_cast<std::size_t>(m_historyIndex + 1));
            m_history.push_back(request);
            m_historyIndex = static_cast<long>(m_history.size()) - 1;
            break;
        case Move::Back:
        case Move::Forward:
            m_historyIndex = m_loadingIndex;
            break;
        case Move::Reload:
            break;
        }
        if (m_delegate)
            m_delegate->webViewDidFinishLoad(*this);
    };
    events.didFailLoad = [this](const WebError& error) {
        if (m_delegate)
            m_delegate->webViewDidFailLoad(*this, error);
    };
    events.scriptMessage = [this](const std::string& name, const std::string& data, WebEngine::ResponseCallback response) {
        return m_bridge.dispatch(name, data, std::move(response));
    };
    events.needsDisplay = [this] { setNeedsDisplay(); };
    m_engine->setEvents(std::move(events));
}

void WebView::loadRequest(const HttpRequest& request)
{
    m_nextMove = Move::New;
    m_engine->load(request, WebNavigationType::Other);
}

void WebView::stopLoading() { m_engine->stop(); }

bool WebView::canGoBack() const
{
    return m_engine->paintsPage() ? m_engine->canGoBack() : m_historyIndex > 0;
}

bool WebView::canGoForward() const
{
    return m_engine->paintsPage() ? m_engine->canGoForward() : m_historyIndex + 1 < static_cast<long>(m_history.size());
}

void WebView::reload()
{
    if (m_engine->paintsPage()) {
        m_engine->reload();
        return;
    }
    if (m_historyIndex < 0)
        return;
    m_nextMove = Move::Reload;
    m_engine->load(m_history[static_cast<std::size_t>(m_historyIndex)], WebNavigationType::Reload);
}

void WebView::goBack()
{
    if (m_engine->paintsPage()) {
        m_engine->goBack();
        return;
    }
    if (canGoBack())
        go(m_historyIndex - 1, Move::Back);
}

void WebView::goForward()
{
    if (m_engine->paintsPage()) {
        m_engine->goForward();
        return;
    }
    if (canGoForward())
        go(m_historyIndex + 1, Move::Forward);
}

void WebView::go(long index, Move move)
{
    m_nextMove = move;
    m_nextIndex = index;
    m_engine->load(m_history[static_cast<std::size_t>(index)], WebNavigationType::Other);
}

void WebView::draw(GraphicsContext& context, const Rect& rect)
{
    View::draw(context, rect);
    if (!m_engine->paintsPage())
        return;
    const Rect page = pageFrame();
    context.save();
    context.translate(page.x(), page.y());
    m_engine->paint(context, page.size);
    context.restore();
}

void WebView::touchesBegan(const Touch& touch)
{
    if (!m_engine->paintsPage()) {
        View::touchesBegan(touch);
        return;
    }
    if (!isFirstResponder())
        becomeFirstResponder();
    m_engine->pointer(PagePointer::Down, pagePoint(touch.locationIn(this)));
}

void WebView::touchesMoved(const Touch& touch)
{
    if (!m_engine->paintsPage()) {
        View::touchesMoved(touch);
        return;
    }
    m_engine->pointer(PagePointer::Moved, pagePoint(touch.locationIn(this)));
}

void WebView::touchesEnded(const Touch& touch)
{
    if (!m_engine->paintsPage()) {
        View::touchesEnded(touch);
        return;
    }
    m_engine->pointer(PagePointer::Up, pagePoint(touch.locationIn(this)));
}

void WebView::touchesCancelled(const Touch& touch)
{
    if (!m_engine->paintsPage()) {
        View::touchesCancelled(touch);
        return;
    }
    // Released away from the page, so the cancelled touch clicks nothing.
    const Point away{-1000, -1000};
    m_engine->pointer(PagePointer::Moved, away);
    m_engine->pointer(PagePointer::Up, away);
}

bool WebView::wheel(Point point, Point notches)
{
    if (!m_engine->paintsPage())
        return false;
    m_engine->wheel(pagePoint(point), notches);
    return true;
}

bool WebView::pageKey(const PageKey& key)
{
    if (!m_engine->paintsPage())
        return false;
    m_engine->key(key);
    return true;
}

bool WebView::keyDown(const KeyPress& key)
{
    static_assert(KeyPress::kShift == PageKey::kShift && KeyPress::kControl == PageKey::kControl && KeyPress::kAlt == PageKey::kAlt);
    return pageKey({key.key, key.modifiers}) || View::keyDown(key);
}

bool WebView::scrollWheel(const WheelTurn& turn)
{
    return wheel(convertPointFrom(turn.locationInWindow, nullptr), turn.notches) || View::scrollWheel(turn);
}

void WebView::didBecomeFirstResponder() { m_engine->setFocused(true); }
void WebView::didResignFirstResponder() { m_engine->setFocused(false); }

void WebView::insertText(const std::string& text) { m_engine->insertText(text); }
void WebView::deleteBackward() { m_engine->key({PageKey::kBackspace, 0}); }
void WebView::setMarkedText(const std::string& text) { m_engine->setComposition(text); }
void WebView::commitMarkedText(const std::string& text) { m_engine->insertText(text); }

std::optional<Range> WebView::markedTextRange() const
{
    if (!m_engine->hasComposition())
        return std::nullopt;
    return Range{0, 0};
}

void WebView::returnKey() { m_engine->key({PageKey::kReturn, 0}); }

}

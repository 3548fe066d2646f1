#pragma once

#include "platform/ui/KeyboardInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/WebPageText.h"
#include "platform/ui/WebViewBridge.h"
#include "platform/ui/WebViewDelegate.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class WebPageView;

// A view showing web pages: loads requests through its engine, reports loads to its delegate and
// carries the script bridge. With the browser engine the page is the engine's own: it paints the
// view, keeps the history and takes the parent's pointer, wheel and typing once tapped. With the
// headless engine the view keeps the history and the page's text lies in its scroll view: the
// painted height is the content size, a finished load shows the page from its top, and the place
// read so far stays across relayouts.
class WebView : public View, public KeyboardInput {
public:
    // Without an engine it makes the default one (the browser where a display is).
    explicit WebView(const Rect& frame = {}, std::unique_ptr<WebEngine> engine = {});
    static std::shared_ptr<WebView> make(const Rect& frame = {}, std::unique_ptr<WebEngine> engine = {});
    std::string className() const override { return "WebView"; }

    WebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }
    // Load progress 0...1 of the current load (the estimated-progress proxy listens here).
    void setProgressHandler(std::function<void(double)> handler) { m_progressHandler = std::move(handler); }

    void loadRequest(const HttpRequest&);
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return m_engine->isLoading(); }
    // The address of the page on screen ("" before any page).
    std::string url() const { return m_engine->url(); }
    std::string pageTitle() const { return m_engine->title(); }
    std::string evaluateScript(const std::string& script) { return m_engine->evaluateScript(script); }

    WebViewBridge& bridge() { return m_bridge; }

    // The page's text as a text browser shows it: the engine lays out no page of its own.
    const std::vector<WebPageBlock>& pageBlocks() const;
    // Scrolls the page; its content is the painted page, clamped to its edges. Its top content
    // inset (a bar over the view) keeps the page's top below it: the browser engine's page is
    // laid out and painted in the rest of the view.
    const std::shared_ptr<ScrollView>& scrollView();
    // Where the browser engine's page shows in the view's bounds: below the top content inset.
    Rect pageFrame() const;
    WebEngine& engine() { return *m_engine; }

    // The page takes the pointer and, once tapped, the keyboard (browser engine only).
    void touchesBegan(const Touch&) override;
    void touchesMoved(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;
    // Scrolls the page by wheel notches; false when the page does not take the wheel.
    bool wheel(Point, Point notches);
    // A key with its modifiers, for the focused page; false when the page does not take keys.
    bool pageKey(const PageKey&);
    // The responder chain's keys and wheel turns go to the page.
    bool keyDown(const KeyPress&) override;
    bool scrollWheel(const WheelTurn&) override;
    bool canBecomeFirstResponder() const override { return m_engine->paintsPage(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void commitMarkedText(const std::string& text) override;
    std::optional<Range> markedTextRange() const override;
    void returnKey() override;
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    enum class Move { New, Back, Forward, Reload };
    void go(long index, Move);
    void connectEngine();
    // The scroll view is a subview, which needs this view's shared owner: added on first use.
    void attachScrollView();
    // Fits the scroll view to the bounds and the page to its width, keeping the offset in range.
    void layOutPage();
    // A point of the view in the browser engine's page.
    Point pagePoint(Point inView) const;

    std::unique_ptr<WebEngine> m_engine;
    WebViewDelegate* m_delegate = nullptr;
    std::function<void(double)> m_progressHandler;
    WebViewBridge m_bridge;
    std::vector<HttpRequest> m_history;
    long m_historyIndex = -1;
    // What the next started load does to the history, and the target entry for back / forward.
    Move m_nextMove = Move::New;
    long m_nextIndex = -1;
    Move m_loadingMove = Move::New;
    long m_loadingIndex = -1;
    std::shared_ptr<ScrollView> m_scrollView;
    // The page on screen, read when its load finishes.
    std::shared_ptr<WebPageView> m_pageView;
};

}

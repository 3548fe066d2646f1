#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyboardInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollsByDrag.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/WebPageGestures.h"
#include "platform/ui/WebViewBridge.h"
#include "platform/ui/WebViewDelegate.h"

#include <functional>
#include <memory>

namespace platform::ui {

// A view showing web pages: loads requests through its engine, reports loads to its delegate and
// carries the script bridge. The page is the engine's own: it paints the view, keeps the history
// and takes the parent's taps, wheel and typing once tapped; its own gestures scroll it and select
// its text.
class WebView : public View, public KeyboardInput, public ScrollsByDrag {
public:
    // Without an engine it makes the default one.
    explicit WebView(const Rect& frame = {}, std::unique_ptr<WebEngine> engine = {});
    ~WebView() override;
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
    // 返回 on a page with history: goes back, and when the page has not moved back in its history
    // within kGoBackMomentSeconds of the run loop's clock (its web process no longer answers), runs
    // `notGoneBack` (the screen leaves), as a browser's back does on a hung tab. Asked again, it
    // waits from there.
    static constexpr double kGoBackMomentSeconds = 1;
    void goBack(std::function<void()> notGoneBack);
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return m_engine->isLoading(); }
    // The address of the page on screen ("" before any page).
    std::string url() const { return m_engine->url(); }
    std::string pageTitle() const { return m_engine->title(); }
    // Runs a page script; the answer comes on the main run loop, and never once the view is gone.
    void evaluateScript(const std::string& script, WebEngine::ScriptCallback answer)
    {
        m_engine->evaluateScript(script, std::move(answer));
    }

    WebViewBridge& bridge() { return m_bridge; }

    // The page's scroll view as screens see it: its top content inset (a bar over the view) keeps
    // the page's top below it; the page is laid out and painted in the rest of the view. The
    // engine scrolls the page itself.
    const std::shared_ptr<ScrollView>& scrollView() { return m_scrollView; }
    // Where the page shows in the view's bounds: below the top content inset.
    Rect pageFrame() const;
    WebEngine& engine() { return *m_engine; }

    // The page takes taps and, once tapped, the keyboard.
    void touchesBegan(const Touch&) override;
    void touchesMoved(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;
    bool movesAlong(Point translation) const override;
    // Scrolls the page by wheel notches.
    void wheel(Point, Point notches);
    // A key with its modifiers, for the focused page.
    void pageKey(const KeyPress&);
    // The responder chain's keys and wheel turns go to the page.
    bool keyDown(const KeyPress&) override;
    bool scrollWheel(const WheelTurn&) override;
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void commitMarkedText(const std::string& text) override;
    std::optional<Range> markedTextRange() const override;
    void returnKey() override;
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void layoutSubviews() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void connectEngine();
    // A point of the view in the page.
    Point pagePoint(Point inView) const;

    std::unique_ptr<WebEngine> m_engine;
    WebViewDelegate* m_delegate = nullptr;
    std::function<void(double)> m_progressHandler;
    WebViewBridge m_bridge;
    std::shared_ptr<ScrollView> m_scrollView;
    WebPageGestures m_pageGestures;
    // The moment a back waits for the page to move, and what runs when it did not.
    RunLoop::TimerId m_backTimer = 0;
    std::function<void()> m_notGoneBack;
};

}

#pragma once

#include <functional>

namespace platform::ui {

class WebView;

// Turns a web view's raw load progress into the estimate a progress bar shows: a small start
// value as soon as a load begins, never moving backwards within a load, 1 when it ends.
class WebViewProgress {
public:
    static constexpr double kInitialProgress = 0.1;
    static constexpr double kFinalProgressBeforeDone = 0.9;

    using ProgressHandler = std::function<void(double estimatedProgress)>;

    // Listens to the web view's progress (replacing any other listener there).
    void attach(WebView&);
    void setProgressHandler(ProgressHandler handler) { m_handler = std::move(handler); }
    double progress() const { return m_progress; }
    // Feeds one raw value: 0 starts a load, 1 ends it.
    void update(double rawProgress);
    void reset();

private:
    void set(double);

    ProgressHandler m_handler;
    double m_progress = 0;
};

}

#pragma once

#include "platform/net/HttpTask.h"
#include "platform/ui/WebEngine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ui {

// The engine without a browser: fetches pages with the HTTP client (http and https; "file:" pages
// only from inside the application bundle; "about:blank" is an empty local page), reads their
// title and links, runs no script. Tests act as the page: they follow a link or call a native
// handler as page script would.
class WebEngineHeadless : public WebEngine {
public:
    WebEngineHeadless() = default;
    ~WebEngineHeadless() override;

    void setEvents(Events events) override { m_events = std::move(events); }
    void load(const HttpRequest&, WebNavigationType) override;
    void stop() override;
    bool isLoading() const override { return m_task != nullptr || m_localLoadPending; }
    std::string url() const override { return m_url; }
    std::string title() const override { return m_title; }
    std::vector<std::string> textLines() const override { return m_textLines; }
    // Only "document.title" is understood.
    std::string evaluateScript(const std::string& script) override;

    // The page's link targets as written, in page order.
    const std::vector<std::string>& links() const { return m_links; }
    std::string html() const override { return m_html; }
    // Follows a link of the page, by position or by its href as written; false when there is none.
    bool followLink(std::size_t index);
    bool followLink(const std::string& href);
    // Page script calling a native handler; false when nothing takes the message.
    bool callHandler(const std::string& name, const std::string& data, ResponseCallback = {});

    WebEngineHeadless(const WebEngineHeadless&) = delete;
    WebEngineHeadless& operator=(const WebEngineHeadless&) = delete;

private:
    void startFetch(const HttpRequest&);
    void finish(const HttpRequest&, std::string html);
    void fail(const WebError&);

    Events m_events;
    std::shared_ptr<HttpTask> m_task;
    bool m_localLoadPending = false;
    // Bumped by every load and stop, so a late reply of an ended load is dropped.
    std::shared_ptr<std::uint64_t> m_generation = std::make_shared<std::uint64_t>(0);
    std::string m_url;
    std::string m_title;
    std::string m_html;
    std::vector<std::string> m_links;
    std::vector<std::string> m_textLines;
};

}

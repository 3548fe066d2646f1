/*
 * Describes one alert button as a title, a style, an enabled flag and a handler that receives the
 * action itself.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

// One button of an alert or action sheet.
class AlertAction {
public:
    enum class Style { Default, Cancel, Destructive };
    using Handler = std::function<void(AlertAction&)>;

    static std::shared_ptr<AlertAction> make(std::string title, Style style = Style::Default, Handler handler = {});

    const std::string& title() const { return m_title; }
    Style style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    // Only stores the flag: run() does not look at it, so callers check isEnabled() first.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void run();

    AlertAction(std::string title, Style style, Handler handler);

private:
    std::string m_title;
    Style m_style;
    Handler m_handler;
    bool m_enabled = true;
};

}

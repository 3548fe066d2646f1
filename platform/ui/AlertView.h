#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class AlertController;
class AlertView;

// Answers an AlertView by button index.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, long /*index*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, long /*index*/) {}
};

// The older alert: buttons by title, answered through a delegate with the button's index (the
// cancel button is 0 when there is one, the other buttons follow in order). Shown over the key
// window's front screen; kept alive while it shows.
class AlertView : public std::enable_shared_from_this<AlertView> {
public:
    AlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<AlertView> make(std::optional<std::string> title, std::optional<std::string> message,
                                           std::weak_ptr<AlertViewDelegate> delegate = {},
                                           std::optional<std::string> cancelButtonTitle = std::nullopt,
                                           std::vector<std::string> otherButtonTitles = {});

    const std::optional<std::string>& title() const { return m_title; }
    const std::optional<std::string>& message() const { return m_message; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Called with the index, after the delegate, for code that prefers a closure.
    void setOnClick(std::function<void(AlertView&, long)> onClick) { m_onClick = std::move(onClick); }

    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return long(m_buttons.size()); }
    std::string buttonTitleAtIndex(long index) const;
    // -1 without a cancel button.
    long cancelButtonIndex() const { return m_cancelIndex; }

    // Presents it; false when there is no key window with a screen to show it over.
    bool show();
    bool isVisible() const;
    // As a tap on the button: dismisses, then tells the delegate.
    void dismissWithClickedButtonIndex(long index, bool animated = true);
    // The controller that shows it while visible.
    std::shared_ptr<AlertController> controller() const { return m_controller.lock(); }

private:
    std::optional<std::string> m_title;
    std::optional<std::string> m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::function<void(AlertView&, long)> m_onClick;
    std::vector<std::string> m_buttons;
    long m_cancelIndex = -1;
    long m_tag = 0;
    // The presenter owns the controller, whose actions own this view: no cycle.
    std::weak_ptr<AlertController> m_controller;
};

}

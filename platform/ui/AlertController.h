#pragma once

#include "platform/ui/AlertAction.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Window;

// An alert (centred panel) or action sheet (buttons along the bottom), presented like any screen
// over what is below. A tap on an action dismisses the alert, then runs the action's handler.
// While it is up it holds the keyboard: the input focused below loses it, and gets it back when
// the alert goes unless something else took it meanwhile. With a hardware keyboard, Return runs
// its only action (of one) or its preferred action, never a destructive one, and Escape its cancel
// action unless the alert names another (or none) for it.
class AlertController : public ViewController {
public:
    enum class Style { Alert, ActionSheet };

    // How long an alert shown or dismissed with animation in a window takes every touch while it
    // fades in or out: long enough that the second click of a double-click lands on nothing.
    static constexpr double kFadeDuration = TapGestureRecognizer::kMultiTapInterval;

    AlertController(std::optional<std::string> title, std::optional<std::string> message, Style style);
    static std::shared_ptr<AlertController> make(std::optional<std::string> title, std::optional<std::string> message,
                                                 Style style = Style::Alert);
    std::string className() const override { return "AlertController"; }

    const std::optional<std::string>& alertTitle() const { return m_title; }
    void setAlertTitle(std::optional<std::string>);
    const std::optional<std::string>& message() const { return m_message; }
    void setMessage(std::optional<std::string>);
    Style preferredStyle() const { return m_style; }

    // Text inputs under the message; alerts only (refused on a sheet, returns nullptr).
    std::shared_ptr<TextField> addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return m_textFields; }

    // A second cancel action is refused (returns false), as the platform does.
    bool addAction(const std::shared_ptr<AlertAction>&);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return m_actions; }
    // The safe answer of several, the one Return runs; it must be one of the alert's actions.
    const std::shared_ptr<AlertAction>& preferredAction() const { return m_preferredAction; }
    void setPreferredAction(std::shared_ptr<AlertAction>);
    // Escape never discards what the parent wrote: an alert whose cancel action leaves an editor or
    // deletes names the action that keeps the parent where they are (one of its actions), or
    // nullptr: Escape then only closes the alert.
    void setEscapeAction(std::shared_ptr<AlertAction>);
    // What Escape runs now (nullptr: nothing, or only closing).
    std::shared_ptr<AlertAction> escapeAction() const;
    // Buttons in the order they are shown (the cancel action last on a sheet, first of two on an alert).
    std::vector<std::shared_ptr<AlertAction>> displayedActions() const;
    const std::vector<std::shared_ptr<Button>>& actionButtons() const { return m_buttons; }

    // What a tap on the action's button does; false when there is no enabled action of that title.
    bool tapAction(const std::string& title);
    void tapAction(const std::shared_ptr<AlertAction>&);

    // Return and Escape as above; other keys, and those with no enabled action to run, go on
    // along the chain.
    bool keyDown(const KeyPress&) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<AlertAction> returnAction() const;
    std::shared_ptr<AlertAction> cancelAction() const;
    void holdTouchesWhileFading();
    void rebuild();
    void layoutPanel();

    std::optional<std::string> m_title;
    std::optional<std::string> m_message;
    Style m_style;
    std::vector<std::shared_ptr<AlertAction>> m_actions;
    std::shared_ptr<AlertAction> m_preferredAction;
    std::optional<std::shared_ptr<AlertAction>> m_escapeAction;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::vector<std::shared_ptr<TextField>> m_textFields;
    std::weak_ptr<Window> m_focusKeptIn;
};

}

/*
 * Shows a title, a message and a list of button titles through an AlertController, and reports the
 * answer by index. show() turns each title into an action whose handler calls
 * dismissWithClickedButtonIndex(), the one place that tells the delegate and the closure. An index
 * is a position in m_buttons, whatever order the buttons are shown in.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace platform::ui {

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title)), m_message(std::move(message)), m_delegate(std::move(delegate))
{
    // With a cancel title and two others the indexes are 0, 1 and 2; without it the others start
    // at 0 and m_cancelIndex stays -1.
    if (cancelButtonTitle) {
        m_cancelIndex = 0;
        m_buttons.push_back(std::move(*cancelButtonTitle));
    }
    for (auto& t : otherButtonTitles)
        m_buttons.push_back(std::move(t));
}

std::shared_ptr<AlertView> AlertView::make(std::optional<std::string> title, std::optional<std::string> message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles)
{
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

long AlertView::addButtonWithTitle(std::string title)
{
    m_buttons.push_back(std::move(title));
    return long(m_buttons.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const
{
    if (index < 0 || index >= long(m_buttons.size()))
        return {};
    return m_buttons[std::size_t(index)];
}

bool AlertView::show()
{
    auto window = Application::sharedApplication().keyWindow();
    auto front = window ? window->topPresentedViewController() : nullptr;
    // Also refuses while it is already up, so a second call cannot present it twice.
    if (!front || isVisible())
        return false;
    auto controller = AlertController::make(m_title, m_message);
    m_controller = controller;
    // The actions hold the alert view, which keeps it alive while it shows.
    auto self = shared_from_this();
    for (long i = 0; i < long(m_buttons.size()); ++i) {
        const auto style = i == m_cancelIndex ? AlertAction::Style::Cancel : AlertAction::Style::Default;
        controller->addAction(AlertAction::make(m_buttons[std::size_t(i)], style,
                                                  [self, i](AlertAction&) { self->dismissWithClickedButtonIndex(i); }));
    }
    return front->present(controller, true);
}

bool AlertView::isVisible() const
{
    auto controller = m_controller.lock();
    return controller && controller->presentingViewController();
}

void AlertView::dismissWithClickedButtonIndex(long index, bool animated)
{
    // The actions may hold the last references to this view, and they can go with the controller.
    // This one lasts until the callbacks are done.
    auto self = shared_from_this();
    auto controller = m_controller.lock();
    // Reset before the callbacks, so isVisible() is already false in them and they can call show()
    // again.
    m_controller.reset();
    // After a tap the controller has already started its own dismissal; a direct call from code
    // needs this one.
    if (controller && controller->presentingViewController())
        controller->dismiss(animated);
    if (auto delegate = m_delegate.lock())
        delegate->alertViewClickedButtonAtIndex(*this, index);
    if (m_onClick) {
        // Calling a copy lets the closure replace m_onClick while it runs.
        auto onClick = m_onClick;
        onClick(*this, index);
    }
    // Locked again because the callbacks above may have changed or released the delegate.
    if (auto delegate = m_delegate.lock())
        delegate->alertViewDidDismissWithButtonIndex(*this, index);
}

}

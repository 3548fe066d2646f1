/*
 * Keeps the title, message, actions and text fields as plain state, and turns them into a panel of
 * labels, fields and buttons once the view loads. Changes to the texts or actions go through
 * rebuild(), which makes the buttons anew and calls layoutPanel(); the background view calls
 * layoutPanel() too when it lays out. Button taps and the keys that choose an action meet in
 * tapAction(), which dismisses before it runs the handler. The covered window's keyboard focus is
 * put aside on appearing and given back on disappearing.
 */
#include "platform/ui/AlertController.h"

#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/TouchHold.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kSheetMargin = 8;
constexpr double kActionButtonHeight = 44;
constexpr double kTextMargin = 16;

const Color kActionBlue = Color::rgb(0, 122 / 255.0, 1);
const Color kDestructiveRed = Color::rgb(1, 59 / 255.0, 48 / 255.0);

// Lays the alert out again whenever the screen view changes size.
class AlertBackground : public View {
public:
    explicit AlertBackground(std::function<void()> onLayout) : m_onLayout(std::move(onLayout)) {}
    std::string className() const override { return "AlertBackground"; }
    // Called without a check, so the closure must not be empty: an empty std::function throws when
    // called.
    void layoutSubviews() override { m_onLayout(); }

private:
    std::function<void()> m_onLayout;
};

}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message, Style style)
    : m_title(std::move(title)), m_message(std::move(message)), m_style(style)
{
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title,
                                                       std::optional<std::string> message, Style style)
{
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::setAlertTitle(std::optional<std::string> title)
{
    m_title = std::move(title);
    rebuild();
}

void AlertController::setMessage(std::optional<std::string> message)
{
    m_message = std::move(message);
    rebuild();
}

bool AlertController::addAction(const std::shared_ptr<AlertAction>& action)
{
    if (!action)
        return false;
    // displayedActions() and cancelAction() rely on there being at most one cancel action. The
    // first one added stays.
    if (action->style() == AlertAction::Style::Cancel
        && std::any_of(m_actions.begin(), m_actions.end(),
                       [](const auto& a) { return a->style() == AlertAction::Style::Cancel; }))
        return false;
    m_actions.push_back(action);
    rebuild();
    return true;
}

void AlertController::setPreferredAction(std::shared_ptr<AlertAction> action)
{
    // Null clears the preference. An action that was not added yet is ignored and the earlier
    // preference stays, so addAction() has to come first.
    if (action && std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end())
        return;
    m_preferredAction = std::move(action);
}

std::shared_ptr<TextField> AlertController::addTextField(const std::function<void(TextField&)>& configure)
{
    if (m_style != Style::Alert)
        return nullptr;
    auto field = TextField::make();
    field->setFont(Font::systemFont(13));
    field->setBackgroundColor(Color::white());
    field->setBorderWidth(0.5);
    field->setBorderColor(Color::gray(0.8));
    // Runs after the defaults above, so the caller can override them, and before the field joins
    // the alert.
    if (configure)
        configure(*field);
    m_textFields.push_back(field);
    // Before the view loads there is no panel; loadView() then adds the fields gathered in
    // m_textFields.
    if (m_panel)
        m_panel->addSubview(field);
    layoutPanel();
    return field;
}

std::vector<std::shared_ptr<AlertAction>> AlertController::displayedActions() const
{
    std::vector<std::shared_ptr<AlertAction>> shown;
    std::shared_ptr<AlertAction> cancel;
    for (const auto& a : m_actions) {
        if (a->style() == AlertAction::Style::Cancel)
            cancel = a;
        else
            shown.push_back(a);
    }
    if (cancel) {
        // Two actions added as OK, Cancel show as Cancel, OK on an alert. With a third action, or
        // on a sheet, the cancel action goes last.
        const bool cancelFirst = m_style == Style::Alert && m_actions.size() == 2;
        shown.insert(cancelFirst ? shown.begin() : shown.end(), cancel);
    }
    return shown;
}

bool AlertController::tapAction(const std::string& title)
{
    // Searches in the order of adding. A disabled match is passed over, so a later enabled action
    // with the same title can still be found.
    for (const auto& a : m_actions)
        if (a->title() == title && a->isEnabled()) {
            tapAction(a);
            return true;
        }
    return false;
}

void AlertController::tapAction(const std::shared_ptr<AlertAction>& action)
{
    if (!action || !action->isEnabled())
        return;
    // Dismissing may drop the last other owner of this controller, and `action` may refer to an
    // element of its m_actions. Holding the controller keeps both valid until the handler returns.
    auto self = shared_from_this();
    // An alert that is not presented skips the dismissal, but the handler still runs.
    if (presentingViewController())
        dismiss(true);
    action->run();
}

bool AlertController::keyDown(const KeyPress& key)
{
    std::shared_ptr<AlertAction> action;
    // With Control or Alt held, no action is chosen and the key goes on to the base class.
    if (!key.control() && !key.alt()) {
        if (key.key == KeyPress::kReturn)
            action = returnAction();
        else if (key.key == KeyPress::kEscape) {
            // Named as only closing: the parent stays where they are.
            if (m_escapeAction && !*m_escapeAction) {
                if (presentingViewController())
                    dismiss(true);
                // The key counts as handled even when there was nothing to dismiss, so it does not
                // travel on to the base class.
                return true;
            }
            action = escapeAction();
        }
    }
    if (!action || !action->isEnabled())
        return ViewController::keyDown(key);
    tapAction(action);
    return true;
}

std::shared_ptr<AlertAction> AlertController::returnAction() const
{
    // An alert of one button ("好的") has one answer, whatever the button's style.
    if (m_actions.size() == 1)
        return m_actions.front();
    // Of several, a parent still typing must not answer by Return: only the one the alert marks
    // as safe, and never one that destroys.
    if (m_preferredAction && m_preferredAction->style() != AlertAction::Style::Destructive)
        return m_preferredAction;
    // Reached with no actions, with several and no preference, or with a destructive preference.
    // keyDown() then passes Return on.
    return nullptr;
}

void AlertController::setEscapeAction(std::shared_ptr<AlertAction> action)
{
    if (action && std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end())
        return;
    // Assigning null still fills the outer optional, which gives three states: empty leaves Escape
    // to the cancel action, a held null makes Escape only close, and a held action is the one
    // Escape runs.
    m_escapeAction = std::move(action);
}

std::shared_ptr<AlertAction> AlertController::escapeAction() const
{
    return m_escapeAction ? *m_escapeAction : cancelAction();
}

std::shared_ptr<AlertAction> AlertController::cancelAction() const
{
    for (const auto& a : m_actions)
        if (a->style() == AlertAction::Style::Cancel)
            return a;
    return nullptr;
}

void AlertController::loadView()
{
    // The controller holds the background as its view and the background holds this callback, so a
    // strong pointer here would keep both alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto background = std::make_shared<AlertBackground>(platform::weakAction(weak, &AlertController::layoutPanel));
    background->setFrame(Screen::main().bounds());
    background->setBackgroundColor(Color::gray(0, 0.4));
    m_panel = View::make();
    m_panel->setBackgroundColor(Color::gray(0.97));
    m_panel->setCornerRadius(13);
    // Cuts the square corners of the buttons to the panel's rounded ones.
    m_panel->setClipsToBounds(true);
    background->addSubview(m_panel);
    m_titleLabel = Label::make("", Font::boldSystemFont(17));
    m_messageLabel = Label::make("", Font::systemFont(13));
    for (auto& label : {m_titleLabel, m_messageLabel}) {
        // Zero sets no limit on lines, so long text wraps and layoutPanel() makes room for its
        // height.
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        m_panel->addSubview(label);
    }
    for (auto& field : m_textFields)
        m_panel->addSubview(field);
    // The order matters: rebuild() returns at once unless the view is loaded, and it writes to the
    // labels made above.
    setView(background);
    rebuild();
}

void AlertController::viewWillAppear(bool animated)
{
    // The second click of a double-click on what opened the alert must not answer it.
    if (animated)
        holdTouchesWhileFading();
    // Keys typed at an alert must not edit the screen it covers. Its view joins the window after
    // this, so the window is the one of the screen it covers.
    auto presenting = presentingViewController();
    auto win = presenting ? presenting->window() : window();
    if (!win)
        return;
    win->keepFocusAsideFor(*view());
    // Remembered so that viewDidDisappear() gives the focus back to the very window it was taken
    // from. It stays empty when no window was found, and nothing is given back then.
    m_focusKeptIn = win;
}

void AlertController::viewWillDisappear(bool animated)
{
    // The alert leaves the tree at once; its fade-out still takes the touches that follow, as the
    // second click of a double-click on its button.
    if (animated)
        holdTouchesWhileFading();
}

void AlertController::holdTouchesWhileFading()
{
    holdTouchesFor(kFadeDuration);
}

void AlertController::viewDidDisappear(bool)
{
    auto win = m_focusKeptIn.lock();
    // Cleared before the focus is given back, so a repeated call does nothing.
    m_focusKeptIn.reset();
    if (win)
        win->giveBackFocusKeptFor(*view());
}

void AlertController::rebuild()
{
    // Changes made before loading stay in the members; loadView() ends with a call here that shows
    // them.
    if (!isViewLoaded() || !m_panel)
        return;
    m_titleLabel->setText(m_title.value_or(""));
    // A missing text and an empty one are treated alike: layoutPanel() gives a hidden label no
    // height.
    m_titleLabel->setHidden(!m_title || m_title->empty());
    m_messageLabel->setText(m_message.value_or(""));
    m_messageLabel->setHidden(!m_message || m_message->empty());
    // All buttons are made anew because one more action can change the order of the others: a
    // third action on an alert moves the cancel button from first to last.
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    for (const auto& action : displayedActions()) {
        auto button = Button::make();
        button->setTitle(action->title());
        const bool bold = action->style() == AlertAction::Style::Cancel;
        button->titleLabel()->setFont(bold ? Font::boldSystemFont(17) : Font::systemFont(17));
        button->setTitleColor(action->style() == AlertAction::Style::Destructive ? kDestructiveRed : kActionBlue);
        button->setEnabled(action->isEnabled());
        button->setBackgroundColor(Color::white());
        // The controller owns the buttons and the actions, so the button's closure holds both
        // weakly to avoid a cycle.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        std::weak_ptr<AlertAction> weakAction = action;
        button->addTarget(Control::TouchUpInside, [weakSelf, weakAction](Control&) {
            // The static cast is valid because the pointer was taken from an AlertController; if
            // that is gone, the result is null and the tap does nothing.
            auto self = std::static_pointer_cast<AlertController>(weakSelf.lock());
            if (auto a = weakAction.lock(); self && a)
                self->tapAction(a);
        });
        m_panel->addSubview(button);
        m_buttons.push_back(button);
    }
    viewIfLoaded()->setNeedsLayout();
    // Sets the frames now instead of waiting for the layout pass asked for above.
    layoutPanel();
}

void AlertController::layoutPanel()
{
    auto background = viewIfLoaded();
    if (!background || !m_panel)
        return;
    const Rect b = background->bounds();
    const double width = m_style == Style::Alert ? kAlertWidth : b.width() - 2 * kSheetMargin;
    // A sheet of choices alone (a page's <select>) starts with its first choice.
    const bool hasText = !m_titleLabel->isHidden() || !m_messageLabel->isHidden() || !m_textFields.empty();
    double y = 0;
    if (hasText) {
        y = kTextMargin;
        for (auto& label : {m_titleLabel, m_messageLabel}) {
            if (label->isHidden())
                continue;
            const Size s = label->sizeThatFits({width - 2 * kTextMargin, 0});
            label->setFrame({kTextMargin, y, width - 2 * kTextMargin, s.height});
            // With a title 20 high and one field, y goes from 16 to 40, the field spans 44 to 68,
            // and the buttons start at 80. With the title alone they start at 52, which is 16
            // below the text, since the 4 added here counts towards the bottom margin.
            y += s.height + 4;
        }
        for (auto& field : m_textFields) {
            field->setFrame({kTextMargin, y + 4, width - 2 * kTextMargin, 24});
            y += 28;
        }
        y += kTextMargin - 4;
    }
    const bool sideBySide = m_style == Style::Alert && m_buttons.size() == 2;
    if (sideBySide) {
        // At a width of 270 each half is 134.75: the second button starts at 135.25 and ends at
        // 270, and the panel shows through the 0.5 between them.
        const double half = (width - 0.5) / 2;
        m_buttons[0]->setFrame({0, y, half, kActionButtonHeight});
        m_buttons[1]->setFrame({half + 0.5, y, half, kActionButtonHeight});
        y += kActionButtonHeight;
    } else {
        for (auto& button : m_buttons) {
            // A hairline of the panel parts each button from what lies above it.
            const double hairline = y > 0 ? 0.5 : 0;
            // Three buttons without text start at 0, 44.5 and 89, for a height of 133.
            button->setFrame({0, y + hairline, width, kActionButtonHeight});
            y += kActionButtonHeight + hairline;
        }
    }
    const double height = y;
    // In a 320 x 480 background, an alert sits at x = 25, centred in height, while a sheet 133
    // high is 304 wide and starts at y = 339, leaving 8 below it.
    if (m_style == Style::Alert)
        m_panel->setFrame({(b.width() - width) / 2, (b.height() - height) / 2, width, height});
    else
        m_panel->setFrame({kSheetMargin, b.height() - height - kSheetMargin, width, height});
}

}

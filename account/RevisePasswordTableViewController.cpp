/*
 * Shows a form of old password, new password and confirmation, and asks the server to change the
 * password. viewDidLoad builds three fixed cells and keeps them in m_cells; an edit runs
 * updateSaveItem, which enables Save once all three fields are filled. savePassword puts the new
 * password through refusal, sends the request and, on success, shows an alert whose button ends
 * the session for a new login. Page visits are reported to analytics as the screen comes and goes.
 */
#include "account/RevisePasswordTableViewController.h"

#include "account/CodeInput.h"
#include "account/MineKeys.h"
#include "account/SessionEnd.h"
#include "account/SettingBussiness.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/AlertController.h"
#include "shell/OutsideServices.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/DismissKeyboard.h"
#include "kit/Hub.h"

namespace vq {

namespace {

// Left edge of the text fields, leaving room for the row titles; on a screen 375 wide a field is
// 375 - 100 = 275 wide.
constexpr double kFieldLeft = 100;
constexpr double kReviseHubDelay = 0.75;

}

RevisePasswordTableViewController::RevisePasswordTableViewController()
    : TableViewController(platform::ui::TableView::Style::Grouped)
{
}

std::shared_ptr<RevisePasswordTableViewController> RevisePasswordTableViewController::make()
{
    return std::make_shared<RevisePasswordTableViewController>();
}

bool RevisePasswordTableViewController::haveSepacileString(const std::string& text)
{
    return !codeinput::isLettersAndDigits(text);
}

// Returns the first reason to reject the new password, or nothing when it passes. The confirmation
// needs no character check of its own, since it must equal the checked password. Lengths come
// before equality: "abc123" with "abc12" is refused for its length, not for the difference. The
// message spells out 6-12, so it must change together with the two length constants.
std::optional<std::string> RevisePasswordTableViewController::refusal(const std::string& passwordNew,
                                                                     const std::string& confirmation)
{
    if (haveSepacileString(passwordNew))
        return "只能输入数字和字母";
    for (const auto* text : {&passwordNew, &confirmation})
        if (codeinput::length(*text) < codeinput::kPasswordMinLength || codeinput::length(*text) > codeinput::kPasswordMaxLength)
            return "请输入6-12位密码";
    if (passwordNew != confirmation)
        return "两次输入的密码不一致，请重新输入";
    return std::nullopt;
}

void RevisePasswordTableViewController::viewDidLoad()
{
    setTitle(kTextRevisePasswordTitle);
    setupForDismissKeyboard(shared_from_this());
    tableView()->setScrollEnabled(false);
    // The rows start below the navigation bar the table lies under, behind a header of their own.
    setAutomaticallyAdjustsScrollViewInsets(false);
    tableView()->setTableHeaderView(platform::ui::View::make({0, 0, platform::Screen::main().bounds().width(), 74}));
    std::weak_ptr<RevisePasswordTableViewController> weak =
        std::static_pointer_cast<RevisePasswordTableViewController>(shared_from_this());
    m_saveItem = itemWithTitle(std::string(kTextSave), std::nullopt, std::nullopt, platform::weakAction(weak, &RevisePasswordTableViewController::savePassword));
    navigationItem().setRightBarButtonItem(m_saveItem);

    const double width = platform::Screen::main().bounds().width();
    std::vector<std::shared_ptr<platform::ui::TextField>> fields;
    // The order of these titles fixes both the row order and the meaning of fields[0] to fields[2]
    // below, so the two must change together.
    for (const char* title : {kTextOldPassword, kTextNewPassword, kTextConfirmPassword}) {
        auto cell = platform::ui::TableViewCell::make(platform::ui::TableViewCell::Style::Default, "cell");
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        cell->textLabel()->setText(title);
        cell->textLabel()->setFont(platform::Font::systemFont(15));
        auto field = platform::ui::TextField::make({kFieldLeft, 0, width - kFieldLeft, kRowHeight});
        field->setPlaceholder(kTextPasswordRowPlaceholder);
        field->setFont(platform::Font::systemFont(14));
        field->setSecureTextEntry(true);
        field->setDelegate(weak);
        field->addTarget(platform::ui::Control::EditingChanged, [weak](platform::ui::Control&) {
            if (auto self = weak.lock())
                self->updateSaveItem();
        });
        cell->contentView()->addSubview(field);
        m_cells.push_back(cell);
        fields.push_back(field);
    }
    m_oldTextField = fields[0];
    m_textfieldNew = fields[1];
    m_textfieldNew2 = fields[2];
    // Run by hand since no edit event has come yet; it reads all three fields, so it follows their
    // assignment.
    updateSaveItem();
}

// Opens the page visit that viewWillDisappear closes with the same key.
void RevisePasswordTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageRevisePassword);
}

void RevisePasswordTableViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kPageRevisePassword);
}

std::shared_ptr<platform::ui::TableViewCell> RevisePasswordTableViewController::cellForRowAtIndexPath(
    platform::ui::TableView&, platform::ui::IndexPath path)
{
    // Returns the stored cell instead of reusing one, so typed text stays with its row. The
    // section is ignored, and at() throws for a row past the three built.
    return m_cells.at(static_cast<std::size_t>(path.row));
}

void RevisePasswordTableViewController::textFieldDidBeginEditing(platform::ui::TextField& field)
{
    m_myTextField = &field;
}

void RevisePasswordTableViewController::updateSaveItem()
{
    // m_textfieldNew2 is assigned last in viewDidLoad, so once it is set the other two are too.
    if (!m_saveItem || !m_textfieldNew2)
        return;
    m_saveItem->setEnabled(!m_oldTextField->text().empty() && !m_textfieldNew->text().empty()
                           && !m_textfieldNew2->text().empty());
}

void RevisePasswordTableViewController::savePassword()
{
    const std::string old = m_oldTextField->text();
    const std::string passwordNew = m_textfieldNew->text();
    // The old password is not checked here but sent as typed; the new one must pass before a hud
    // or a request starts.
    if (const auto refused = refusal(passwordNew, m_textfieldNew2->text())) {
        Hub::showError(*refused);
        return;
    }
    auto hud = Hub::showMessage(kTextSubmittingPlain);
    SettingInterface interface;
    interface.init();
    interface.password = old;
    interface.passwordNew = passwordNew;
    std::weak_ptr<RevisePasswordTableViewController> weak =
        std::static_pointer_cast<RevisePasswordTableViewController>(shared_from_this());
    SettingBussiness::postRevisepassWordfromSeviceWithInterface(std::move(interface),
        [weak, hud](const RequestBaseResult&) {
            if (hud)
                hud->hide(true, kReviseHubDelay);
            auto self = weak.lock();
            if (!self)
                return;
            // The session ends when the user presses the button, not on the reply, so the message
            // can be read first.
            auto alert = platform::ui::AlertController::make(std::nullopt, std::string(kTextPasswordChanged));
            alert->addAction(platform::ui::AlertAction::make("确定", platform::ui::AlertAction::Style::Default,
                [](platform::ui::AlertAction&) { endSessionForRelogin(); }));
            self->present(alert, true);
        },
        [hud](const std::optional<std::string>& text) {
            if (!hud)
                return;
            // The submitting hud is reused to show the failure text, so this path needs no screen
            // and holds none.
            Hub::changeHubType(*hud, 1);
            hud->setLabelText(codeinput::failureText(text));
            hud->hide(true, kReviseHubDelay);
        });
}

}

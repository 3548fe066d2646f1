/*
 * Runs the sign-in screen: it checks the phone number and password, then works through a chain of
 * server calls. The order is cipher key, login, rights, configuration, parent record, session;
 * each step starts from the callback of the one before, because it needs what that one stored or
 * has to wait for its outcome. The steps share one progress overlay, which a failure turns into an
 * error text. Apart from that, m_logViewConstraintY holds the panel's offset, which the entry
 * animation and the keyboard handlers change and viewDidLayoutSubviews turns into frames.
 */
#include "account/LoginViewController.h"

#include "account/AfterLoginSteps.h"
#include "account/CodeInput.h"
#include "account/Keys.h"
#include "account/LoginBusiness.h"
#include "core/Keys.h"
#include "core/net/AuthenticationBusiness.h"
#include "core/net/CommonBusiness.h"
#include "core/session/ParentInfoCenter.h"
#include "core/session/SyncManager.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ChooseViewController.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"

#include <algorithm>

namespace vq {

namespace {

using platform::ui::AlertAction;
using platform::ui::AlertController;

// Lengths are compared in UTF-16 units, as counted by `length` below.
constexpr std::size_t kPhoneLength = 11;
constexpr std::size_t kPasswordMinLength = 6;
constexpr std::size_t kPasswordMaxLength = 16;
constexpr double kFailureHideDelay = 0.75;
constexpr double kSuccessHideDelay = 0.25;
constexpr double kOverlayTextSize = 14;
constexpr unsigned kRightsFailuresBeforeAlert = 2;
// Where the panel sits before the entry animation moves it to its resting offset.
constexpr double kInitialPanelOffset = 180;

platform::Color color(const char* hex)
{
    return colorWithHexString(hex).value_or(platform::Color::clear());
}

// Counts UTF-16 units and not bytes, so a character such as 登 counts as 1 although it takes three
// bytes in UTF-8.
std::size_t length(const std::string& text)
{
    return platform::utf16::length(text);
}

// Spaces and tabs off the end, then off the start; line breaks stay.
std::string trimmedBlanks(std::string text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    return text.substr(start);
}

// Fills the "%@" marks from left to right, an absent value as empty text. With "小明" and "三班",
// "%@的所在班级调整为%@" becomes "小明的所在班级调整为三班". A format with fewer marks ends the loop early.
std::string filled(std::string format, const std::optional<std::string>& first, const std::optional<std::string>& second)
{
    for (const auto* value : {&first, &second}) {
        const auto at = format.find("%@");
        if (at == std::string::npos)
            break;
        // The 2 is the length of the mark "%@".
        format.replace(at, 2, value->value_or(""));
    }
    return format;
}

// Independent of rotation: 320 x 568 and 568 x 320 both give 568.
double longerScreenSide()
{
    const auto size = platform::Screen::main().bounds().size;
    return std::max(size.width, size.height);
}

std::filesystem::path phoneArchive()
{
    return platform::Sandbox::documents() / kArchiveLoginPhone;
}

// Reuses the overlay already on screen instead of opening a second one. An absent title blanks the
// label, which removes the "signing in" text; an absent detail leaves the details line as it is.
// The overlay then hides itself after 0.75 seconds.
void turnIntoFailure(platform::ui::ProgressHUD& hud, const std::optional<std::string>& title,
                     const std::optional<std::string>& detail)
{
    Hub::changeHubType(hud, 1);
    hud.setLabelText(title.value_or(""));
    if (detail) {
        hud.setDetailsLabelText(*detail);
        hud.setDetailsLabelFont(platform::Font::systemFont(kOverlayTextSize));
    }
    hud.hide(true, kFailureHideDelay);
}

// Without the parent record there is no session: the half-made identity goes, so no later launch
// opens the shell on a token with no parent behind it, and the parent sees why.
void parentRecordFailed(const std::shared_ptr<platform::ui::ProgressHUD>& hud, const std::optional<std::string>& text)
{
    // Comes before the overlay check, so the identity is dropped even when there is no overlay to
    // show a text on.
    afterlogin::dropIdentity();
    if (hud)
        turnIntoFailure(*hud, text && !text->empty() ? *text : std::string(kTextSignInFault), std::nullopt);
}

}

LoginViewController::LoginViewController() = default;

// Undoes what viewDidLoad set up: the keyboard observers registered with `this` as owner go, and
// the re-login observer that was stopped there starts again.
LoginViewController::~LoginViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
    ChooseViewController::startObserverForRelogin();
}

// The screen has to be owned by a shared_ptr, since its methods take weak references to themselves
// through shared_from_this.
std::shared_ptr<LoginViewController> LoginViewController::make()
{
    return std::make_shared<LoginViewController>();
}

// Creates the controls and their hierarchy; colours, handlers and delegates follow in viewDidLoad,
// and frames in viewDidLayoutSubviews.
void LoginViewController::loadView()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(color("#9dbf9a"));
    setView(root);

    m_loginView = platform::ui::View::make();
    m_phoneTextField = platform::ui::TextField::make();
    m_phoneTextField->setPlaceholder(kTextPhonePlaceholder);
    m_phoneTextField->setKeyboardType(platform::ui::KeyboardType::NumberPad);
    m_passwordTextField = platform::ui::TextField::make();
    m_passwordTextField->setPlaceholder(kTextPasswordPlaceholder);
    m_passwordTextField->setSecureTextEntry(true);
    // Both fields share this screen as delegate, and the delegate methods tell the password field
    // by this tag.
    m_passwordTextField->setTag(kPasswordFieldTag);
    m_passwordTextField->setReturnKeyType(platform::ui::ReturnKeyType::Go);
    m_loginBtn = platform::ui::Button::make();
    m_loginBtn->setTitle(std::string(kTextLogin));
    m_registerBtn = platform::ui::Button::make();
    m_registerBtn->setTitle(std::string(kTextRegister));
    m_lostPsswordBtn = platform::ui::Button::make();
    m_lostPsswordBtn->setTitle(std::string(kTextLostPassword));
    // The element type is spelled out because the controls have different types and no common one
    // could be deduced.
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_phoneTextField, m_passwordTextField, m_loginBtn, m_registerBtn, m_lostPsswordBtn})
        m_loginView->addSubview(part);
    root->addSubview(m_loginView);
    m_logViewConstraintY = kInitialPanelOffset;
}

void LoginViewController::viewDidLoad()
{
    // No re-login observer runs while this screen exists; the destructor starts it again.
    ChooseViewController::stopObserverForRelogin();
    fillPhoneFromArchive();
    styleParts();
    // Reset here and not on each click, so rights failures add up over several sign-in attempts on
    // the same screen.
    m_failTime = 0;

    // The handlers below hold the screen weakly. A strong reference would close a circle from
    // screen to control to handler and back, the destructor would not run, and the re-login
    // observer would stay stopped.
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserverForName(platform::ui::Keyboard::kWillShowNotification, platform::weakAction(weak, &LoginViewController::keyboardWillShow), this);
    center.addObserverForName(platform::ui::Keyboard::kWillHideNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock())
            self->keyboardWillHide();
    }, this);
    m_phoneTextField->addTarget(platform::ui::Control::EditingChanged, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->textFieldDidChange();
    });
    m_phoneTextField->setDelegate(weak);
    m_passwordTextField->setDelegate(weak);
    m_loginBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->loginBtnClick();
    });
    m_registerBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->registerBtnClick();
    });
    m_lostPsswordBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->lostPassWordBtnClick();
    });
}

void LoginViewController::styleParts()
{
    // Both fields get the same look in one pass, so a change here applies to the phone and the
    // password alike.
    for (const auto& field : {m_phoneTextField, m_passwordTextField}) {
        field->setCornerRadius(20);
        field->setBorderWidth(2);
        field->setBorderColor(color("81af7e"));
        field->setPlaceholderColor(color("#f3feea"));
        field->setTintColor(color("#7faf7c"));
        field->setTextColor(platform::Color::white());
        // An inner margin, so the text keeps clear of the rounded border.
        auto margin = platform::ui::Label::make(platform::Rect{0, 0, 10, 45});
        margin->setText("  ");
        margin->setTextColor(color("#f3feea"));
        margin->setBackgroundColor(platform::Color::clear());
        field->setLeftView(margin);
        field->setLeftViewMode(platform::ui::TextField::ViewMode::Always);
    }
    m_loginBtn->setCornerRadius(20);
    m_loginBtn->setBorderWidth(2);
    m_loginBtn->setBorderColor(color("6d9c6a"));
    m_loginBtn->setTitleColor(platform::Color::white());
    for (const auto& button : {m_registerBtn, m_lostPsswordBtn})
        button->setTitleColor(color("#f3feea"));
}

void LoginViewController::viewDidLayoutSubviews()
{
    const auto bounds = view()->bounds();
    // Leaves at least 30 points on either side and stops growing at 315: a 320-point screen gives
    // 260, a 375-point screen 315.
    const double width = std::min(bounds.width() - 60, 315.0);
    // The offset counts from the screen's top edge: while the root view is raised for the
    // keyboard the panel stays where the offset puts it, in sight above the keyboard.
    const double panelTop = m_logViewConstraintY - view()->frame().y();
    // With a keyboard 250 points high the root sits at y -250; an offset of 35 then gives 35 + 250
    // = 285 inside the root, which is 35 on the screen. The children below are placed relative to
    // the panel, so they move with it.
    m_loginView->setFrame({(bounds.width() - width) / 2, panelTop, width, 260});
    m_phoneTextField->setFrame({0, 0, width, 45});
    m_passwordTextField->setFrame({0, 60, width, 45});
    m_loginBtn->setFrame({0, 130, width, 45});
    m_registerBtn->setFrame({0, 195, width / 2, 30});
    m_lostPsswordBtn->setFrame({width / 2, 195, width / 2, 30});
}

// Reads the archive again at each appearance; a stored number replaces whatever the field held.
void LoginViewController::viewWillAppear(bool)
{
    fillPhoneFromArchive();
}

void LoginViewController::viewDidAppear(bool)
{
    runEntryAnimation();
    showReloginExplanation();
}

void LoginViewController::fillPhoneFromArchive()
{
    // With nothing archived, or something other than text, the field keeps its content.
    const auto archived = platform::KeyedArchive::unarchiveObjectWithFile(phoneArchive());
    if (archived && archived->isText())
        m_phoneTextField->setText(archived->asText());
}

// Picks the panel's offset by screen size. Width is tested first: 375 x 667 gives 111 whatever the
// device. At 320 wide, a height of 568 gives 55 and one of 480 gives 10. The remaining cases
// return the current offset, which means the panel does not move.
double LoginViewController::restingOffset() const
{
    const auto& screen = platform::Screen::main();
    if (screen.bounds().width() > 320)
        return 111;
    if (screen.idiom() == platform::UserInterfaceIdiom::Pad)
        return m_logViewConstraintY;
    return longerScreenSide() == 568 ? 55 : (longerScreenSide() < 568 ? 10 : m_logViewConstraintY);
}

// The first two animations change nothing; each just starts the next from its completion. The
// panel moves in the third, over one second, for instance from 180 to 111 on a 375-point screen.
// If the screen is gone by then, nothing happens.
void LoginViewController::runEntryAnimation()
{
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    platform::ui::View::animate(0.55, [] {}, [weak](bool) {
        platform::ui::View::animate(0.55, [] {}, [weak](bool) {
            platform::ui::View::animate(1.0, [weak] {
                // A parent already typing keeps the panel where the keyboard put it: moving
                // it would take the field away from under the next click.
                if (auto self = weak.lock(); self && !self->isEditing()) {
                    self->m_logViewConstraintY = self->restingOffset();
                    // The new offset takes effect through viewDidLayoutSubviews. Forcing the
                    // layout inside the animation block makes the frame change part of the
                    // animation; left to a later pass, the panel would jump.
                    self->view()->setNeedsLayout();
                    self->view()->layoutIfNeeded();
                }
            });
        });
    });
}

bool LoginViewController::isEditing() const
{
    return m_phoneTextField->isFirstResponder() || m_passwordTextField->isFirstResponder();
}

// Tells the parent why the sign-in screen came up, depending on loginType: 2 to 4 for a sign-in
// elsewhere or a changed password, 5 for a changed class. Other values show no alert.
void LoginViewController::showReloginExplanation()
{
    std::string message;
    if (loginType() >= 2 && loginType() <= 4) {
        // Cleared before the alert goes up, so that returning to this screen does not show the
        // same explanation again.
        setLoginType(0);
        message = kTextSignedInElsewhere;
    } else if (loginType() == 5) {
        // The order matters: the child's name fills the first mark, the new class the second.
        message = filled(kTextClassChangedFormat, userName(), classNewName());
    } else {
        return;
    }
    auto alert = AlertController::make(std::string(), message);
    alert->addAction(AlertAction::make(kTextOk, AlertAction::Style::Default));
    present(alert, true);
}

void LoginViewController::keyboardWillShow(const platform::Notification& note)
{
    const auto info = platform::ui::Keyboard::infoOf(note);
    // A notification without keyboard details falls back to the standard height, so the panel
    // still moves.
    const double keyboardHeight = info ? info->endFrame.height() : platform::ui::Keyboard::kHeight;
    // A desktop's keyboard takes no room: raising the panel would only move the fields away
    // from under the pointer that clicked them.
    if (keyboardHeight <= 0)
        return;
    platform::ui::View::animate(0.05, [this, keyboardHeight] {
        auto root = view();
        auto frame = root->frame();
        // Moves the whole root up by the keyboard's height; viewDidLayoutSubviews adds the same
        // amount back to the panel, whose place on screen is then set by the offset alone.
        frame.origin.y = -keyboardHeight;
        root->setFrame(frame);
        // Short screens have less room above the keyboard. On a 480-point screen the offset of -20
        // pushes the phone field partly off the top (-20 to 25) and leaves the password field at
        // 40 to 85; taller ones start the panel at 35.
        m_logViewConstraintY = longerScreenSide() < 568 ? -20 : 35;
        root->setNeedsLayout();
        root->layoutIfNeeded();
    });
}

// Reverses keyboardWillShow: the root returns to y 0 first and the panel then goes to its resting
// offset, both within one animation and one layout pass.
void LoginViewController::keyboardWillHide()
{
    platform::ui::View::animate(0.05, [this] {
        auto root = view();
        auto frame = root->frame();
        frame.origin.y = 0;
        root->setFrame(frame);
        m_logViewConstraintY = restingOffset();
        root->setNeedsLayout();
        root->layoutIfNeeded();
    });
}

void LoginViewController::touchesEnded(const platform::ui::Touch&)
{
    view()->endEditing(true);
}

// Refuses a change to the phone field before it happens when the new text does not read as a phone
// number. Length is not judged here; textFieldDidChange cuts what is too long. The password field
// takes any text until the login click.
bool LoginViewController::textFieldShouldChangeCharactersInRange(platform::ui::TextField& field, platform::Range,
                                                                 const std::string& replacement)
{
    if (field.tag() == kPasswordFieldTag || codeinput::readsAsPhoneNumber(replacement))
        return true;
    Hub::showError(kTextWrongPhone);
    return false;
}

bool LoginViewController::textFieldShouldReturn(platform::ui::TextField& field)
{
    // The password's "go" key signs in.
    if (field.tag() == kPasswordFieldTag)
        loginBtnClick();
    return false;
}

void LoginViewController::textFieldDidChange()
{
    // Nothing is cut while a Chinese input method still composes.
    if (platform::ui::Keyboard::shared().inputLanguage() == "zh-Hans" && m_phoneTextField->markedTextRange())
        return;
    // Works on the field itself, so the text is read and measured after it.
    codeinput::readPhoneDigits(*m_phoneTextField);
    const std::string& text = m_phoneTextField->text();
    // Keeps the first 11 units: a pasted number of 13 digits loses its last two.
    if (length(text) > kPhoneLength)
        m_phoneTextField->setText(platform::utf16::substring(text, {0, kPhoneLength}));
}

// Checks the input in a fixed order and stops at the first fault, showing one message. Only when
// all checks pass is the number archived, the overlay opened and the chain of requests started.
void LoginViewController::loginBtnClick()
{
    // The trimmed number goes back into the field because requestLogin reads the field again. The
    // password is left untrimmed, so blanks in it count.
    m_phoneTextField->setText(trimmedBlanks(m_phoneTextField->text()));
    const std::string phone = m_phoneTextField->text();
    const std::string password = m_passwordTextField->text();
    if (length(phone) != kPhoneLength) {
        Hub::showError(kTextWrongPhone);
        return;
    }
    if (password.empty()) {
        Hub::showError(kTextEmptyPassword);
        return;
    }
    // Relies on the length check above: front() needs text that is not empty.
    if (phone.front() != '1') {
        m_phoneTextField->becomeFirstResponder();
        Hub::showError(kTextWrongPhone);
        return;
    }
    // Both ends are allowed: 6 and 16 characters pass, 5 and 17 do not.
    if (length(password) < kPasswordMinLength || length(password) > kPasswordMaxLength) {
        m_passwordTextField->becomeFirstResponder();
        Hub::showError(kTextWrongPassword);
        return;
    }
    // The number is stored before the server has answered, so it is filled in next time even if
    // this sign-in fails. The folder has to exist before the archive is written.
    platform::files::makeFolders(phoneArchive().parent_path());
    platform::KeyedArchive::archiveRootObject(platform::Value(phone), phoneArchive());
    view()->endEditing(true);
    // Kept in a member because the later steps, up to startSession, turn this same overlay into an
    // error or hide it.
    m_loginHud = Hub::showMessage(kTextSigningIn);
    requestKey();
}

void LoginViewController::registerBtnClick()
{
    presentFlow(kScreenRegisterMessage);
}

void LoginViewController::lostPassWordBtnClick()
{
    presentFlow(kScreenPicticeVerify);
}

// Wraps the screen in its own navigation controller, which lets the flow push its steps and be
// dismissed as a whole. A key that yields no screen does nothing.
void LoginViewController::presentFlow(platform::ui::ScreenKey key)
{
    auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key);
    if (screen)
        present(MainNavigationViewController::make(screen), true);
}

// The chain's callbacks hold the screen weakly and the overlay strongly.
void LoginViewController::requestKey()
{
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    // A copy for the failure callback, so the overlay of this attempt still gets its error text
    // and hides when the screen has gone.
    auto hud = m_loginHud;
    // Goes first because the login request is enciphered with this key. The callback ignores its
    // argument and just moves on; if the screen has gone, the chain ends there.
    AuthenticationBusiness::getSecretKeyFromServer(
        [weak](const std::string&) {
            if (auto self = weak.lock())
                self->requestLogin();
        },
        [hud](const std::optional<std::string>& text) {
            if (hud)
                turnIntoFailure(*hud, std::nullopt, text.value_or(""));
        });
}

void LoginViewController::requestLogin()
{
    LoginInterface interface;
    interface.init();
    // Taken from the fields at this moment, after the key has arrived, and not from the copies
    // that loginBtnClick checked.
    interface.username = m_phoneTextField->text();
    interface.password = m_passwordTextField->text();
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    auto hud = m_loginHud;
    LoginBusiness::login(std::move(interface),
        [weak](const LoginIdentityModel& identity) {
            if (auto self = weak.lock()) {
                // The identity is taken over before the next request starts, so the steps that
                // follow find it in place.
                self->takeIdentity(identity);
                self->requestRights();
            }
        },
        [hud](const std::optional<std::string>& text) {
            if (hud)
                turnIntoFailure(*hud, std::nullopt, text.value_or(""));
        });
}

void LoginViewController::takeIdentity(const LoginIdentityModel& identity)
{
    afterlogin::takeIdentity(identity);
}

// The callback does not use the rights object; success just lets the chain go on, while a failure
// ends this attempt in rightsFailed.
void LoginViewController::requestRights()
{
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    CommonBusiness::getRMConfigFromServer(
        [weak](RightManagement&) {
            if (auto self = weak.lock())
                self->requestConfiguration();
        },
        [weak](const std::optional<std::string>&) {
            if (auto self = weak.lock())
                self->rightsFailed();
        });
}

void LoginViewController::rightsFailed()
{
    ++m_failTime;
    // The count is raised first, so with a limit of 2 the first and second failures show the short
    // error on the overlay, and the third and later ones show the alert with the service number.
    if (m_failTime > kRightsFailuresBeforeAlert) {
        // The overlay goes before the alert comes, since this path does not turn it into an error
        // that hides itself.
        if (m_loginHud)
            m_loginHud->hide(true);
        auto alert = AlertController::make(std::nullopt, std::string(kTextRightsFailed) + kCustomerServicePhone);
        alert->addAction(AlertAction::make(kTextConfirm, AlertAction::Style::Destructive));
        present(alert, true);
        return;
    }
    if (m_loginHud)
        turnIntoFailure(*m_loginHud, std::nullopt, std::string(kTextSignInFault));
}

void LoginViewController::requestConfiguration()
{
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    // Either outcome goes on, as a new task on the main queue.
    auto next = [weak] {
        platform::dispatch::mainQueue().async(platform::weakAction(weak, &LoginViewController::requestParentRecord));
    };
    // Unlike the rights, the configuration is not a condition for signing in: both callbacks hold
    // a copy of `next` and lead to the parent record.
    CommonBusiness::getConfigInfoFromServer([next](const ConfigInfoResult&) { next(); },
                                            [next](const std::optional<std::string>&) { next(); });
}

void LoginViewController::requestParentRecord()
{
    LoginTeacherInfoInterface interface;
    interface.init();
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    auto hud = m_loginHud;
    // Two ways lead to parentRecordFailed: a failed request, with the server's text if there is
    // one, and a successful reply without a usable parent, with no text. Neither needs the screen,
    // so the identity is dropped even if it has gone.
    LoginBusiness::getParentInfo(interface,
        [weak, hud](const std::optional<ParentInfoModel>& record) {
            // A parent that is no object names no child: no shell is opened on it.
            if (!record)
                parentRecordFailed(hud, std::nullopt);
            else if (auto self = weak.lock())
                self->startSession(*record);
        },
        [hud](const std::optional<std::string>& text) { parentRecordFailed(hud, text); });
}

void LoginViewController::startSession(const ParentInfoModel& parentRecord)
{
    // The overlay fades on its own after 0.25 seconds while the session starts; nothing waits for
    // it.
    if (m_loginHud)
        m_loginHud->hide(true, kSuccessHideDelay);
    // Opening the home screen is handed over as a callback, which leaves its moment to
    // afterlogin::startSession.
    afterlogin::startSession(parentRecord, [] { ChooseViewController::homeViewController(); });
}

}

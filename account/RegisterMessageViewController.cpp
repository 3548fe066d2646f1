/*
 * Collects a phone number, a picture code, an SMS code and the agreement to the terms, and trades
 * them for the token that opens the password step. Two rules drive the controls: applyResendRule
 * governs the label that requests the SMS, applyNextRule the Next button, and the edit handlers
 * and the checkbox rerun those that read what changed. sendCodeTouched requests the SMS under a
 * countdown kept in m_countdown; nextButtonClick sends phone and SMS code and pushes
 * RegisterPasswordViewController. Callbacks hold the screen weakly.
 */
#include "account/RegisterMessageViewController.h"

#include "account/CodeInput.h"
#include "account/FlowParts.h"
#include "account/Keys.h"
#include "account/PhoneCodeCheck.h"
#include "account/LoginBusiness.h"
#include "account/RegisterPasswordViewController.h"
#include "shell/MainNavigationViewController.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/NavigationController.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/ServiseViewController.h"

namespace vq {

namespace {

// The design's tick images when the bundle has them; else a drawn box with a tick.
void showCheckBox(platform::ui::Button& box, bool checked)
{
    // A null image makes the box draw itself: checked gives a white tick on green with border 1
    // and corner radius 3, unchecked an empty white box with the same border. With an image the
    // title, border and rounding are cleared, so nothing drawn shows around it.
    const auto image = bundleImageNamed(checked ? kImageCheckOn : kImageCheckOff);
    box.setImage(image);
    box.setTitle(image ? std::nullopt : std::optional<std::string>(checked ? "✓" : ""));
    box.setTitleColor(platform::Color::white());
    box.setBackgroundColor(image || !checked ? platform::Color::white() : platform::Color::hex("#9dbf9a"));
    box.setBorderWidth(image ? 0 : 1);
    box.setBorderColor(platform::Color::hex("#9dbf9a"));
    box.setCornerRadius(image ? 0 : 3);
}

}

std::shared_ptr<RegisterMessageViewController> RegisterMessageViewController::make()
{
    return std::make_shared<RegisterMessageViewController>();
}

void RegisterMessageViewController::loadView()
{
    auto root = flowparts::makeRoot();
    setView(root);
    m_phoneTextField = flowparts::makePhoneField();
    m_verifyTextField = flowparts::makeField(kTextPictureCodePlaceholder);
    m_picticeVerifyImageView = flowparts::makePictureCodeView();
    m_reloadLabel = flowparts::makeReloadLabel();
    m_messageVerifiedTextField = flowparts::makeField(kTextSmsCodePlaceholder);
    m_resendLabel = flowparts::makeResendLabel();
    m_checkBoxBtn = platform::ui::Button::make();
    // Matches m_isCheckBox, which starts true; box and flag must agree because the click handler
    // flips the flag and redraws from it.
    showCheckBox(*m_checkBoxBtn, true);
    m_agreeLabel = platform::ui::Label::make(kTextAgreePrefix, platform::Font::systemFont(13));
    m_agreeLabel->setTextColor(platform::Color::hex("#666666"));
    m_agreeBtn = platform::ui::Button::make();
    m_agreeBtn->setTitle(std::string(kTextAgreeLink));
    m_agreeBtn->setTitleColor(platform::Color::hex("#9dbf9a"));
    m_agreeBtn->titleLabel()->setFont(platform::Font::systemFont(13));
    m_nextButton = flowparts::makeNextButton(kTextNext);
    m_loginNowBtn = platform::ui::Button::make();
    m_loginNowBtn->setTitle(std::string(kTextHaveAccount));
    m_loginNowBtn->setTitleColor(platform::Color::hex("#9dbf9a"));
    m_loginNowBtn->titleLabel()->setFont(platform::Font::systemFont(14));
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_phoneTextField, m_verifyTextField,
             m_picticeVerifyImageView, m_reloadLabel, m_messageVerifiedTextField, m_resendLabel, m_checkBoxBtn,
             m_agreeLabel, m_agreeBtn, m_nextButton, m_loginNowBtn})
        root->addSubview(part);
}

void RegisterMessageViewController::viewDidLayoutSubviews()
{
    const auto bounds = view()->bounds();
    m_phoneTextField->setFrame(flowparts::rowFrame(bounds, 0));
    flowparts::layoutPictureCodeRow(bounds, 1, *m_verifyTextField, *m_picticeVerifyImageView, *m_reloadLabel);
    flowparts::layoutResendRow(bounds, 2, *m_messageVerifiedTextField, *m_resendLabel);
    const auto terms = flowparts::rowFrame(bounds, 3);
    // The terms row is placed by hand from the left edge of row 3: box at 0 to 20, label at 30 to
    // 125, link at 122 to 212. The tops differ to share one centre line: 12 + 20 / 2 and 10 + 24 /
    // 2 both give 22.
    m_checkBoxBtn->setFrame({terms.x(), terms.y() + 12, 20, 20});
    m_agreeLabel->setFrame({terms.x() + 30, terms.y() + 10, 95, 24});
    m_agreeBtn->setFrame({terms.x() + 122, terms.y() + 10, 90, 24});
    m_nextButton->setFrame(flowparts::rowFrame(bounds, 4));
    const auto link = flowparts::rowFrame(bounds, 5);
    m_loginNowBtn->setFrame({link.x(), link.y(), link.width(), 30});
}

void RegisterMessageViewController::viewDidLoad()
{
    m_isCheckBox = true;
    setTitle(kTextRegisterTitle);
    std::weak_ptr<RegisterMessageViewController> weak =
        std::static_pointer_cast<RegisterMessageViewController>(shared_from_this());
    // Turns a method of this screen into a callback that holds it weakly and does nothing once it
    // is gone. The views keep these callbacks, so a strong pointer would tie screen and views into
    // a cycle.
    const auto run = [weak](void (RegisterMessageViewController::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    navigationItem().setLeftBarButtonItem(flowparts::closeItem(run(&RegisterMessageViewController::closeFlow)));
    flowparts::onPictureCodeTap(m_picticeVerifyImageView, m_reloadLabel, run(&RegisterMessageViewController::loadPicture));
    flowparts::onTap(m_resendLabel, run(&RegisterMessageViewController::sendCodeTouched));
    flowparts::setResendTappable(*m_resendLabel, false);

    // The cut runs first, so the rules judge the shortened text. Both of them read the phone, so
    // both are rerun.
    m_phoneTextField->addTarget(platform::ui::Control::EditingChanged, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) {
            codeinput::cutPhone(*self->m_phoneTextField);
            self->applyResendRule();
            self->applyNextRule();
        }
    });
    m_verifyTextField->addTarget(platform::ui::Control::EditingChanged, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) {
            codeinput::cutCode(*self->m_verifyTextField);
            self->applyResendRule();
            self->applyNextRule();
        }
    });
    // The resend rule does not read the SMS code, so the Next rule alone is rerun.
    m_messageVerifiedTextField->addTarget(platform::ui::Control::EditingChanged, [weak](platform::ui::Control&) {
        if (auto self = weak.lock()) {
            codeinput::cutCode(*self->m_messageVerifiedTextField);
            self->applyNextRule();
        }
    });
    m_checkBoxBtn->addTarget(platform::ui::Control::TouchUpInside, [run](platform::ui::Control&) {
        run(&RegisterMessageViewController::checkBoxBtnClick)();
    });
    m_agreeBtn->addTarget(platform::ui::Control::TouchUpInside, [run](platform::ui::Control&) {
        run(&RegisterMessageViewController::agreeBtnClick)();
    });
    m_nextButton->addTarget(platform::ui::Control::TouchUpInside, [run](platform::ui::Control&) {
        run(&RegisterMessageViewController::nextButtonClick)();
    });
    m_loginNowBtn->addTarget(platform::ui::Control::TouchUpInside, [run](platform::ui::Control&) {
        run(&RegisterMessageViewController::loginNow)();
    });
    flowparts::setNextEnabled(*m_nextButton, false);
    loadPicture();
    applyResendRule();
}

void RegisterMessageViewController::loadPicture()
{
    codeinput::loadPictureCode(m_picticeVerifyImageView, m_reloadLabel);
}

bool RegisterMessageViewController::countdownRuns() const
{
    // The pointer is null before the first request and after a failed one; a timer still held may
    // have ended, hence the second test.
    return m_countdown && m_countdown->isValid();
}

void RegisterMessageViewController::applyResendRule()
{
    // A running countdown keeps its label untappable whatever the fields hold.
    const bool filled = !m_verifyTextField->text().empty() && !m_phoneTextField->text().empty();
    flowparts::setResendTappable(*m_resendLabel, filled && !countdownRuns());
}

void RegisterMessageViewController::applyNextRule()
{
    const bool filled = !m_verifyTextField->text().empty() && !m_phoneTextField->text().empty()
        && !m_messageVerifiedTextField->text().empty();
    // With full fields and the box unticked, Next stays disabled; ticking it reruns this rule and
    // enables the button.
    flowparts::setNextEnabled(*m_nextButton, filled && m_isCheckBox);
}

void RegisterMessageViewController::checkBoxBtnClick()
{
    m_isCheckBox = !m_isCheckBox;
    showCheckBox(*m_checkBoxBtn, m_isCheckBox);
    applyNextRule();
}

void RegisterMessageViewController::agreeBtnClick()
{
    // The terms open in a navigation controller of their own, presented over this flow, so the
    // screen and what was typed stay in place beneath. Without a navigation controller nothing is
    // presented.
    auto terms = ServiseViewController::make(kTextTermsTitle, ServiseViewController::serviceTermsAddress());
    if (auto navigation = navigationController())
        navigation->present(MainNavigationViewController::make(terms), true);
}

void RegisterMessageViewController::closeFlow()
{
    flowparts::closeFlow(*this);
}

// Opens no login screen itself: it closes the modal flow and leaves whatever presented it in view.
void RegisterMessageViewController::loginNow()
{
    closeFlow();
}

// Asks the server for the SMS code. The countdown starts before the request, so countdownRuns
// already blocks the label while the reply is pending; a refused input returns earlier and starts
// none.
void RegisterMessageViewController::sendCodeTouched()
{
    applyResendRule();
    if (!codeinput::acceptPhoneAndPictureCode(*m_phoneTextField, m_verifyTextField->text()))
        return;
    // Read after the check, since that trims the field and the trimmed number is the one to send.
    const std::string phone = m_phoneTextField->text();
    m_countdown = TimerHelper::startTimerWithKey(TimerHelper::kRegisterKey, m_resendLabel);
    RegisterMessageInterface interface;
    interface.init();
    interface.phone = phone;
    interface.client_code = codeinput::clientCode();
    interface.pic_code = m_verifyTextField->text();
    std::weak_ptr<RegisterMessageViewController> weak =
        std::static_pointer_cast<RegisterMessageViewController>(shared_from_this());
    // Success needs no action, as the countdown just runs on. A failure ends the countdown through
    // the captured label, which does not depend on the screen still being there, and clears
    // m_countdown so that countdownRuns turns false.
    LoginBusiness::registerMessageFromServe(interface, [](const RequestBaseResult&) {},
        [weak, label = m_resendLabel](const std::optional<std::string>& text) {
            TimerHelper::cancelTimerByKey(TimerHelper::kRegisterKey, label);
            if (auto self = weak.lock())
                self->m_countdown.reset();
            Hub::showError(codeinput::failureText(text));
        });
}

void RegisterMessageViewController::nextButtonClick()
{
    view()->endEditing(true);
    if (!codeinput::acceptPhoneAndPictureCode(*m_phoneTextField, m_verifyTextField->text()))
        return;
    const std::string phone = m_phoneTextField->text();
    if (!codeinput::isCode(m_messageVerifiedTextField->text())) {
        Hub::showError(kTextWrongSmsCode);
        return;
    }
    auto hud = Hub::showMessage(kTextSubmitting);
    RegisterFinishInterface interface;
    interface.init();
    interface.phone = phone;
    interface.sms_code = m_messageVerifiedTextField->text();
    std::weak_ptr<RegisterMessageViewController> weak =
        std::static_pointer_cast<RegisterMessageViewController>(shared_from_this());
    LoginBusiness::registerFinishFromServe(interface,
        [weak, hud, phone](const LoginBusiness::Token& token) {
            if (hud)
                hud->hide(true, codeinput::kFailureHideDelay);
            // The phone is archived before the screen is looked up, so it is stored even if the
            // screen went away during the request. The folders are made first because the archive
            // is written inside them.
            const auto archive = platform::Sandbox::documents() / kArchiveLoginPhone;
            platform::files::makeFolders(archive.parent_path());
            platform::KeyedArchive::archiveRootObject(platform::Value(phone), archive);
            auto self = weak.lock();
            if (!self)
                return;
            flowparts::pushStep<RegisterPasswordViewController>(*self, phone, token.value_or("(null)"));
        },
        codeinput::failureInto(hud));
}

}

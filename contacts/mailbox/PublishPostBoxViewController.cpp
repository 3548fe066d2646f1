#include "contacts/mailbox/PublishPostBoxViewController.h"

#include "contacts/BarInsets.h"
#include "contacts/mailbox/Keys.h"
#include "contacts/mailbox/PostBoxBusiness.h"
#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"

namespace vq {

namespace {

constexpr double kComposeInset = 10;
constexpr double kComposeTextHeight = 180;
// The counter's strip at the foot of the white writing block, below the text so a long letter
// never runs under the count.
constexpr double kComposeCounterHeight = 26;
constexpr double kComposeRowHeight = 44;
constexpr double kComposeHubDelay = 0.75;

platform::Color composeColor(const char* hex, platform::Color fallback)
{
    return colorWithHexString(hex).value_or(fallback);
}

std::optional<FeatureControl> principalMailbox()
{
    const auto module = RightManagement::sharedRightManagement().moduleControl();
    if (!module || !module->mine)
        return std::nullopt;
    return module->mine->principal_mailbox;
}

}

PublishPostBoxViewController::PublishPostBoxViewController() = default;

std::shared_ptr<PublishPostBoxViewController> PublishPostBoxViewController::make()
{
    return std::make_shared<PublishPostBoxViewController>();
}

long PublishPostBoxViewController::countWord(const std::string& text)
{
    // A letter of nothing but blanks is no letter: it counts nothing, so it cannot be sent.
    if (platform::utf16::isBlank(text))
        return 0;
    return long(platform::utf16::length(text));
}

void PublishPostBoxViewController::loadView()
{
    ViewController::loadView();
    view()->setBackgroundColor(composeColor("#F2F2F2", platform::Color::white()));
    m_contentTextView = CustomTextView::make();
    m_contentTextView->setFont(platform::Font::systemFont(15));
    m_contentTextView->setBackgroundColor(platform::Color::white());
    m_contentTextView->setTextContainerInset({10, 12, 10, 12});
    m_countLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(14));
    m_countLabel->setTextAlignment(platform::TextAlignment::Right);
    m_countLabel->setBackgroundColor(platform::Color::white());
    m_switchRow = platform::ui::View::make();
    m_switchRow->setBackgroundColor(platform::Color::white());
    m_switchCaption = platform::ui::Label::make(kComposeAnonymousCaption, platform::Font::systemFont(15));
    m_switchCaption->setTextColor(composeColor("#333333", platform::Color::black()));
    m_switchOpen = platform::ui::Switch::make();
    m_switchOpen->setOnTintColor(composeColor("#9dbf9a", platform::Color::gray(0.5)));
    m_switchRow->addSubview(m_switchCaption);
    m_switchRow->addSubview(m_switchOpen);
    view()->addSubview(m_contentTextView);
    view()->addSubview(m_countLabel);
    view()->addSubview(m_switchRow);
}

void PublishPostBoxViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(kMailboxTitle);
    m_switchOpen->setOn(false);
    setSubView();
}

void PublishPostBoxViewController::setSubView()
{
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::nullopt, std::string(kImageMailboxBack),
        std::string(kImageMailboxBack), platform::weakAction(weak, &PublishPostBoxViewController::pop)));
    navigationItem().setRightBarButtonItem(itemWithTitle(std::string(kComposeSend), std::nullopt, std::nullopt, platform::weakAction(weak, &PublishPostBoxViewController::publishPostBox)));
    m_contentTextView->setPlaceHolder(kComposePlaceholder);
    m_contentTextView->setPlaceHolderColor(colorWithHexString(kComposePlaceholderColor));
    m_contentTextView->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(
        std::static_pointer_cast<PublishPostBoxViewController>(shared_from_this())));
    setupTextCountTip(*m_contentTextView);
}

void PublishPostBoxViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    const double top = kContactsTopInset + kComposeInset;
    m_contentTextView->setFrame({0, top, width, kComposeTextHeight - kComposeCounterHeight});
    m_countLabel->setFrame({0, top + kComposeTextHeight - kComposeCounterHeight, width, kComposeCounterHeight});
    m_switchRow->setFrame({0, top + kComposeInset + kComposeTextHeight, width, kComposeRowHeight});
    m_switchCaption->setFrame({15, 0, width / 2, kComposeRowHeight});
    const auto switchSize = m_switchOpen->frame().size;
    m_switchOpen->setFrame({width - 15 - switchSize.width, (kComposeRowHeight - switchSize.height) / 2,
        switchSize.width, switchSize.height});
}

void PublishPostBoxViewController::textViewDidChange(platform::ui::TextView& textView)
{
    setupTextCountTip(textView);
}

void PublishPostBoxViewController::setupTextCountTip(platform::ui::TextView& textView)
{
    const bool composing = platform::ui::Keyboard::shared().inputLanguage() == kComposeChineseInput
        && textView.markedTextRange().has_value();
    // While a pinyin composition is marked the number shown stays.
    if (!composing)
        m_remaining = kComposeLimit - countWord(textView.text());
    const std::string number = std::to_string(m_remaining);
    const std::string text = number + "/" + std::to_string(kComposeLimit) + "  ";
    const auto grey = composeColor(kComposeCounterColor, platform::Color::gray(0.86));
    platform::AttributedText counter{text, {}};
    counter.runs.push_back({0, number.size(), std::nullopt, m_remaining < 0 ? platform::Color::rgb(1, 0, 0) : grey});
    counter.runs.push_back({number.size(), text.size() - number.size(), std::nullopt, grey});
    m_countLabel->setAttributedText(counter);
    setSendEnabled(m_remaining >= 0 && m_remaining != kComposeLimit);
}

void PublishPostBoxViewController::setSendEnabled(bool enabled)
{
    auto item = sendItem();
    if (!item)
        return;
    item->setEnabled(enabled);
}

void PublishPostBoxViewController::publishPostBox()
{
    m_contentTextView->resignFirstResponder();
    auto self = std::static_pointer_cast<PublishPostBoxViewController>(shared_from_this());
    if (!StrategyRule::apply(principalMailbox(), self))
        return;
    PublishPostBoxinterface interface;
    interface.init();
    interface.content = m_contentTextView->text();
    interface.is_anonymous = m_switchOpen->isOn() ? kAnonymousFlag : kSignedFlag;
    auto hud = Hub::showMessage(kComposeSubmitting);
    std::weak_ptr<platform::ui::ViewController> weak = self;
    PostBoxBusiness::putPostBoxToServer(interface,
        [weak, hud](const platform::ParsedJson&) {
            if (hud) {
                Hub::changeHubType(*hud, 0);
                hud->setLabelText(kComposeSubmitted);
                hud->hide(true, kComposeHubDelay);
            }
            auto page = weak.lock();
            if (auto navigation = page ? page->navigationController() : nullptr)
                navigation->popViewController(true);
        },
        [hud](const std::optional<std::string>&) {
            if (!hud)
                return;
            Hub::changeHubType(*hud, 1);
            hud->setLabelText(kComposeSubmitFailed);
            hud->hide(true, kComposeHubDelay);
        });
}

void PublishPostBoxViewController::pop()
{
    m_contentTextView->resignFirstResponder();
    auto navigation = navigationController();
    if (m_contentTextView->text().empty()) {
        if (navigation)
            navigation->popViewController(true);
        return;
    }
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    auto alert = platform::ui::AlertController::make(std::string(kComposeLeaveQuestion), std::nullopt);
    alert->addAction(platform::ui::AlertAction::make(kComposeCancel, platform::ui::AlertAction::Style::Cancel));
    alert->addAction(platform::ui::AlertAction::make(kComposeConfirm, platform::ui::AlertAction::Style::Default,
        [weak](platform::ui::AlertAction&) {
            auto page = weak.lock();
            if (auto nav = page ? page->navigationController() : nullptr)
                nav->popViewController(true);
        }));
    present(alert, true);
}

}

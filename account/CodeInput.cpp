/*
 * Cleans up, limits and checks what is typed into phone, code and password fields, and loads the
 * picture code and shows request failures. The field functions rewrite text in place and build on
 * each other: full-width forms become plain first, then separators go, and the cut comes last. The
 * checks on strings change nothing and can run on a proposed text before it reaches a field.
 * Lengths are counted in UTF-16 units through length().
 */
#include "account/CodeInput.h"

#include "core/Keys.h"
#include "core/net/RequestEnvironment.h"
#include "platform/foundation/CompatibilityForm.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/QueryString.h"
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/Keyboard.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"

#include <algorithm>

namespace vq::codeinput {

namespace {

constexpr const char* kPlaceholderImage = "placeHolderBackImage";
constexpr const char* kChineseInput = "zh-Hans";

// Compares with the ASCII ranges directly, so the locale plays no part and no byte of a multi-byte
// UTF-8 character matches.
bool isLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Moves both ends inwards while `blank` accepts the character. The start < end tests make an empty
// or all-blank text come out empty instead of running past its ends.
template <class Blank>
std::string trimmed(const std::string& text, Blank blank)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

std::string trimmedWhitespaceAndLineBreaks(const std::string& text)
{
    return trimmed(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; });
}

}

std::size_t length(const std::string& text)
{
    return platform::utf16::length(text);
}

void cutToLength(platform::ui::TextField& field, std::size_t limit)
{
    // Letters still being composed would count against the limit: "zhongwen" is eight letters but
    // may end up as two characters.
    if (platform::ui::Keyboard::shared().inputLanguage() == kChineseInput && field.markedTextRange())
        return;
    const std::string text = field.text();
    // The trimmed length decides, but the untrimmed text is cut. With a limit of 6, " abcdef"
    // stays whole, while " abcdefg" becomes " abcde".
    if (length(trimmedWhitespaceAndLineBreaks(text)) > limit)
        field.setText(platform::utf16::substring(text, {0, limit}));
}

void readPlainForms(platform::ui::TextField& field)
{
    if (field.markedTextRange())
        return;
    std::string plain = platform::text::compatibilityForm(field.text());
    // Written back only when something changed, so plain input leaves the field untouched.
    if (plain != field.text())
        field.setText(std::move(plain));
}

bool readsAsDigits(const std::string& text)
{
    const std::string plain = platform::text::compatibilityForm(text);
    // An empty text passes, since all_of holds for no characters; callers that need a digit must
    // test for that themselves.
    return std::all_of(plain.begin(), plain.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

bool isGroupSeparator(char c)
{
    return c == ' ' || c == '-';
}

std::string withoutGroupSeparators(std::string text)
{
    std::erase_if(text, isGroupSeparator);
    return text;
}

}

bool readsAsPhoneNumber(const std::string& text)
{
    if (text.empty())
        return true;
    const std::string digits = withoutGroupSeparators(trimmedWhitespaceAndLineBreaks(text));
    // The empty test refuses a lone "-", which has nothing left once separators are dropped and
    // would otherwise pass as digits.
    return !digits.empty() && readsAsDigits(digits);
}

void readPhoneDigits(platform::ui::TextField& field)
{
    readPlainForms(field);
    // readPlainForms returns silently while text is being composed, so the same test is needed
    // here before the field is rewritten.
    if (field.markedTextRange())
        return;
    std::string digits = withoutGroupSeparators(trimmedWhitespaceAndLineBreaks(field.text()));
    if (digits != field.text())
        field.setText(std::move(digits));
}

void cutPhone(platform::ui::TextField& field)
{
    // Separators go before the length is measured: "138-0000-0000" has 13 characters but shrinks
    // to 11 digits and loses none.
    readPhoneDigits(field);
    if (length(field.text()) > kPhoneLength)
        field.setText(platform::utf16::substring(field.text(), {0, kPhoneLength}));
}

void cutCode(platform::ui::TextField& field)
{
    readPlainForms(field);
    cutToLength(field, kCodeLength);
}

std::string trimmedBlanks(const std::string& text)
{
    return trimmed(text, [](char c) { return c == ' ' || c == '\t'; });
}

bool isCode(const std::string& text)
{
    // size() counts bytes, which equals characters here because the second test admits only ASCII.
    return text.size() == kCodeLength && isLettersAndDigits(text);
}

bool isLettersAndDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), isLetterOrDigit);
}

bool isPhoneLength(const std::string& phone)
{
    // The length test comes first, so front() is never called on an empty string.
    return length(phone) == kPhoneLength && phone.front() == '1';
}

std::optional<std::string> passwordRefusal(const std::string& password, const std::string& confirmation)
{
    // Empty entries pass this test and are refused by the length check below. Two equal entries
    // "abc12" pass here too, then fail there with 5 characters.
    if (!isLettersAndDigits(confirmation) || !isLettersAndDigits(password))
        return "只能输入数字和字母";
    for (const auto* text : {&confirmation, &password})
        if (length(*text) < kPasswordMinLength || length(*text) > kPasswordMaxLength)
            return "请输入6-12位密码";
    if (password != confirmation)
        return "两次输入的密码不一致，请重新输入";
    return std::nullopt;
}

std::string clientCode()
{
    return platform::Device::currentDevice().identifierForVendor();
}

std::string pictureCodeAddress()
{
    // The identifier is percent-encoded so that a reserved character cannot break up the query.
    return RequestEnvironment::apiEndpoint().value_or("") + "/vq/picture?client_code=" + platform::percentEncode(clientCode());
}

void loadPictureCode(const std::shared_ptr<platform::ui::ImageView>& imageView,
                     const std::shared_ptr<platform::ui::Label>& reloadLabel)
{
    std::weak_ptr<platform::ui::ImageView> weakView = imageView;
    std::weak_ptr<platform::ui::Label> weakLabel = reloadLabel;
    platform::ui::setImageWithURL(imageView, pictureCodeAddress(), bundleImageNamed(kPlaceholderImage),
        platform::ui::WebImageManager::RefreshCached | platform::ui::WebImageManager::RetryFailed,
        [weakView, weakLabel](std::shared_ptr<const platform::Image> image, const std::optional<platform::HttpError>& error,
                              platform::ui::ImageCache::CacheType, const std::string&) {
            if (auto view = weakView.lock(); view && image)
                view->setImage(image);
            // The label is only ever shown here; hiding it again before a reload is left to the
            // caller.
            if (error)
                if (auto label = weakLabel.lock())
                    label->setHidden(false);
        });
}

std::string failureText(const std::optional<std::string>& text)
{
    return text && !text->empty() ? *text : std::string(kBusyText);
}

void showFailure(const std::shared_ptr<platform::ui::ProgressHUD>& hud, const std::optional<std::string>& title,
                 const std::optional<std::string>& detail)
{
    // A request sent without an overlay may pass null, and its failure then shows nothing.
    if (!hud)
        return;
    Hub::changeHubType(*hud, 1);
    // A missing title clears the label, so the waiting text does not stay above the error.
    hud->setLabelText(title.value_or(""));
    if (detail) {
        hud->setDetailsLabelText(*detail);
        hud->setDetailsLabelFont(platform::Font::systemFont(14));
    }
    hud->hide(true, kFailureHideDelay);
}

std::function<void(const std::optional<std::string>& text)> failureInto(std::shared_ptr<platform::ui::ProgressHUD> hud)
{
    // The closure shares ownership of the overlay, which keeps it alive until the callback is
    // released.
    return [hud = std::move(hud)](const std::optional<std::string>& text) { showFailure(hud, std::nullopt, failureText(text)); };
}

}

#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// What the registration and recovery screens share: the fields' cuts, the code and password
// rules, the picture code's address and loading, and the flows' failure overlay.
namespace codeinput {

inline constexpr std::size_t kPhoneLength = 11;
inline constexpr std::size_t kCodeLength = 6;
inline constexpr std::size_t kPasswordMinLength = 6;
inline constexpr std::size_t kPasswordMaxLength = 12;
inline constexpr double kFailureHideDelay = 0.75;

// Cuts the field to its first `limit` characters when its text, trimmed of white space and line
// breaks, is longer; nothing while a Chinese input method still composes in it.
void cutToLength(platform::ui::TextField& field, std::size_t limit);
// Rewrites the field's full-width digits and letters (an input method's or a paste's) as plain
// ones, so phone numbers and codes read the same however they were typed; nothing while an input
// method still composes in it.
void readPlainForms(platform::ui::TextField& field);
// Whether the typed or pasted text is digits alone once full-width digits read as plain ones.
bool readsAsDigits(const std::string& text);
// Whether it is a phone number as people write and copy one: digits, grouped by spaces or
// dashes ("138 0000 0000", "138-0000-0000"), spaces, tabs and line breaks around them (a line
// copied whole); nothing (a deletion) passes too, a lone space or dash does not.
bool readsAsPhoneNumber(const std::string& text);
// Rewrites the phone field as its digits alone: full-width digits as plain ones, the spaces, tabs
// and line breaks around them and the spaces and dashes between groups dropped; nothing while an
// input method still composes in it.
void readPhoneDigits(platform::ui::TextField& field);
// The phone field in plain digits, cut to 11 characters.
void cutPhone(platform::ui::TextField& field);
// A code field in plain letters and digits, cut to 6 characters.
void cutCode(platform::ui::TextField& field);
// Spaces and tabs off both ends.
std::string trimmedBlanks(const std::string& text);
// Exactly six ASCII letters or digits.
bool isCode(const std::string& text);
// Nothing but the ASCII letters and digits.
bool isLettersAndDigits(const std::string& text);
std::size_t length(const std::string& text);
// 11 characters beginning with "1".
bool isPhoneLength(const std::string& phone);

// The first refusal of a new password and its confirmation (characters of both, lengths of both,
// equality), or none.
std::optional<std::string> passwordRefusal(const std::string& password, const std::string& confirmation);

// This device's identifier, sent as `client_code`.
std::string clientCode();
// "<api_endpoint>/vq/picture?client_code=<device>": the same on every load of one device.
std::string pictureCodeAddress();
// Loads the picture code afresh (the address never changes); a failed load shows `reloadLabel`.
void loadPictureCode(const std::shared_ptr<platform::ui::ImageView>& imageView,
                     const std::shared_ptr<platform::ui::Label>& reloadLabel);

// The failure's own text, or the engine's busy text when it came without one: an overlay never
// shows empty.
std::string failureText(const std::optional<std::string>& text);

// A waiting overlay turned into the error kind: the title, the detail in 14 points, gone after 0.75 s.
void showFailure(const std::shared_ptr<platform::ui::ProgressHUD>& hud, const std::optional<std::string>& title,
                 const std::optional<std::string>& detail);

// The failure callback of a request sent under `hud`: the failure's text shown as its detail.
std::function<void(const std::optional<std::string>& text)> failureInto(std::shared_ptr<platform::ui::ProgressHUD> hud);

}

}

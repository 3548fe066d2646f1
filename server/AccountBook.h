#pragma once

#include "server/AccessTokens.h"
#include "server/Json.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vq::server {

// The accounts behind the sign-in road: sign-in, the parent record, registration and password
// recovery. Starts from the fixture "accounts" (read on first use) and keeps its changes in
// memory. Every operation takes the request's parameters and answers the reply envelope. Any thread.
class AccountBook {
public:
    using Loader = std::function<std::optional<Json>()>;

    explicit AccountBook(Loader loader);

    // False while the fixture is missing or broken.
    bool ready();

    // A right phone and password hand out a new access token (an account marked "expired" gets
    // one whose session has already ended).
    Json login(const Json& parameters, AccessTokens& tokens);
    Json parentInfo(const std::string& accessToken);

    // Recovery: picture code -> token; SMS code sent for that token; SMS code -> token; new password.
    Json checkPicture(const Json& parameters);
    Json checkPhone(const Json& parameters);
    Json sendRecoverySms(const Json& parameters);
    Json checkSms(const Json& parameters);
    Json resetPassword(const Json& parameters);

    // Registration: SMS code for a picture code; SMS code -> token; the new account's password.
    Json sendRegisterSms(const Json& parameters);
    Json addUser(const Json& parameters);
    Json registerPassword(const Json& parameters);

    // Signed-in changes: the password (the old one must match), the child's avatar (any signed-in
    // token; the account's record follows when the token is one of this book's). The token is the
    // parameter `access_token`.
    Json changePassword(const Json& parameters);
    Json changeAvatar(const Json& parameters);
    // The code the picture-code image shows.
    std::string pictureCode();

    // The envelope of a named failure of the fixture's "errors".
    Json failure(const std::string& name);

private:
    enum class Purpose { Picture, Recovery, Register };
    struct OneTimeToken {
        Purpose purpose;
        std::string phone;
    };

    Json redeemSms(const Json& parameters, Purpose);
    bool loadLocked();
    Json failureLocked(const std::string& name) const;
    Json* accountLocked(const std::string& phone);
    std::string issueLocked(Purpose, const std::string& phone);
    bool redeemLocked(const std::string& token, Purpose, const std::string& phone);
    bool pictureCodeMatchesLocked(const std::optional<std::string>& code) const;

    Loader m_loader;
    std::mutex m_mutex;
    std::optional<Json> m_book;
    std::map<std::string, std::string> m_sessions;  // access token -> phone
    std::map<std::string, OneTimeToken> m_oneTimeTokens;
    std::map<std::string, Purpose> m_smsSent;  // phone -> what the code was sent for
};

}

#pragma once

#include "server/AccessTokens.h"
#include "server/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vq::server {

// The accounts behind the sign-in road: sign-in, the parent record, registration and password
// recovery. Starts from the fixture "accounts" (read on first use) and keeps its changes in
// memory. A session is the access tokens' one record (kept across restarts): the account of a
// token is the one whose parent the token was handed to. Every operation takes the request's
// parameters and answers the reply envelope. Any thread.
class AccountBook {
public:
    using Loader = std::function<std::optional<Json>()>;
    // What registration and recovery keep of a phone and a password.
    static constexpr std::size_t kMaxPhoneBytes = 20;
    static constexpr std::size_t kMaxPasswordBytes = 64;
    static constexpr std::size_t kMaxAvatarBytes = 256;
    // A device's vendor identifier is a UUID text.
    static constexpr std::size_t kMaxClientCodeBytes = 64;
    // Codes and one-time tokens waiting to be used; past it the oldest is forgotten.
    static constexpr std::size_t kMaxPending = 4096;
    // SMS codes one device (its `client_code`) may have waiting; past it its own oldest is forgotten.
    static constexpr std::size_t kMaxSmsPerDevice = 8;

    AccountBook(Loader loader, AccessTokens& tokens);

    // False while the fixture is missing or broken.
    bool ready();

    // A right phone and password hand out a new access token (an account marked "expired" gets
    // one whose session has already ended).
    Json login(const Json& parameters);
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

    // Signed-in changes: the password (the old one must match), the avatar of a child the token may
    // act as (another is refused; the account's record follows when the token is one of this
    // book's). The token is the parameter `access_token`.
    Json changePassword(const Json& parameters);
    Json changeAvatar(const Json& parameters);
    // Whether `password` is the sign-in password of the account whose parent has `parentId`
    // (compared in full whatever the first difference).
    bool confirmsParent(const std::string& parentId, const std::string& password);
    // The code the picture-code image shows.
    std::string pictureCode();

    // The envelope of a named failure of the fixture's "errors".
    Json failure(const std::string& name);

private:
    enum class Purpose { Picture, Recovery, Register };
    struct OneTimeToken {
        Purpose purpose;
        std::string phone;
        std::uint64_t order;
    };

    // Runs `handler` under the lock with the accounts loaded: "no accounts" while the fixture is missing.
    Json withBook(const std::function<Json()>& handler);
    Json redeemSms(const Json& parameters, Purpose);
    bool loadLocked();
    Json failureLocked(const std::string& name) const;
    Json* accountLocked(const std::string& phone);
    Json* accountOfTokenLocked(const std::optional<std::string>& token);
    bool tooLongLocked(const Json& parameters) const;
    std::string issueLocked(Purpose, const std::string& phone);
    void rememberSmsLocked(const std::string& phone, Purpose, const std::string& device);
    void forgetSmsLocked(const std::string& phone);
    bool redeemLocked(const std::string& token, Purpose, const std::string& phone);
    bool pictureCodeMatchesLocked(const std::optional<std::string>& code) const;

    Loader m_loader;
    AccessTokens& m_tokens;
    std::mutex m_mutex;
    std::optional<Json> m_book;
    // Token -> what it is for; the same tokens oldest first.
    std::map<std::string, OneTimeToken> m_oneTimeTokens;
    std::map<std::uint64_t, std::string> m_tokensByAge;
    std::uint64_t m_tokensIssuedCount = 0;
    struct SentSms {
        Purpose purpose;
        std::string device;
        std::uint64_t order;
    };
    // Phone -> its waiting code; the same codes oldest first, overall and per device.
    std::map<std::string, SentSms> m_smsSent;
    std::map<std::uint64_t, std::string> m_smsByAge;
    std::map<std::string, std::map<std::uint64_t, std::string>> m_smsByDevice;
    std::uint64_t m_smsSentCount = 0;
};

}

/*
 * Turns typed parameter objects into key-value requests and typed replies. Calls that need the
 * whole reply go through requestDecClass, which maps it to the model; calls that need one member
 * go through `send`, with `member` wrapping the caller's callback. The calls that carry a password
 * set the `encrypted` flag themselves before the fields are read out. No order is enforced here:
 * the screens chain the steps, passing a token from one reply into the next request.
 */
#include "account/LoginBusiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/session/EndedSession.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

// Goes into the request's `encrypted` field as text.
constexpr const char* kEnciphered = "1";

// One member of the reply mapped to the result; none when it is missing or does not map.
template <class Result>
RequestMethod::Success member(LoginBusiness::Success<std::optional<Result>> success, const char* name)
{
    // `name` is held as a bare pointer until the reply arrives, so it has to be a string literal
    // or live as long. A missing member still arrives through success, as an empty optional, and
    // not through failure.
    return [success = std::move(success), name](const RequestMethod::Reply& reply) {
        if (success)
            success(platform::json::mapMember<Result>(reply, name));
    };
}

// The parameters are read out before this returns, so the interface object need not outlive the
// call.
template <class Interface>
void send(const char* path, int method, const Interface& interface, RequestMethod::Success success,
          LoginBusiness::Failure failure)
{
    RequestMethod::request(path, method, keyValuesOf(interface), std::move(success), std::move(failure));
}

}

void LoginBusiness::login(LoginInterface interface, Success<LoginIdentityModel> success, Failure failure)
{
    // The parameter is a copy, so setting the flag leaves the caller's object as it was.
    interface.encrypted = kEnciphered;
    // After a re-login the session holds no token: the sign-in sends the ended session's, once.
    const auto ended = takeEndedSessionToken();
    // A token already in the request wins, and empty text counts as none: with "" in the request
    // and "abc" from the ended session, "abc" is sent.
    if (!interface.access_token || interface.access_token->empty())
        interface.access_token = ended;
    RequestMethod::requestDecClass<LoginIdentityModel>(kPathLogin, kGet, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void LoginBusiness::getParentInfo(const LoginTeacherInfoInterface& interface, Success<std::optional<ParentInfoModel>> success, Failure failure)
{
    // The callback has to test its optional: a reply without a usable `parent` is still a success
    // here.
    send(kPathParentInfo, kGet, interface, member(std::move(success), "parent"), std::move(failure));
}

void LoginBusiness::getTeacherInfo(const LoginTeacherInfoInterface& interface, Success<std::optional<TeacherInfoModel>> success, Failure failure)
{
    send(kPathTeacherInfo, kGet, interface, member(std::move(success), "teacher"), std::move(failure));
}

void LoginBusiness::registerMessageFromServe(const RegisterMessageInterface& interface, Success<RequestBaseResult> success, Failure failure)
{
    RequestMethod::requestDecClass<RequestBaseResult>(kPathRegisterSms, kGet, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void LoginBusiness::registerFinishFromServe(const RegisterFinishInterface& interface, Success<Token> success, Failure failure)
{
    send(kPathRegisterAddUser, kPost, interface, member(std::move(success), "token"), std::move(failure));
}

void LoginBusiness::registerPasswordFromServe(RegisterPasswordInterface interface, Success<RequestBaseResult> success, Failure failure)
{
    // Set here, before keyValuesOf reads the fields, so that the flag does not depend on the
    // caller.
    interface.encrypted = kEnciphered;
    RequestMethod::requestDecClass<RequestBaseResult>(kPathRegisterPassword, kPost, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void LoginBusiness::verifyPicticeVerifiedFromServe(const FindPasswordInterface& interface, Success<Token> success, Failure failure)
{
    send(kPathPicture, kPost, interface, member(std::move(success), "token"), std::move(failure));
}

void LoginBusiness::verifyPhoneFromServe(const VerifyPhoneInterface& interface, Success<RequestBaseResult> success, Failure failure)
{
    RequestMethod::requestDecClass<RequestBaseResult>(kPathPhone, kGet, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void LoginBusiness::getPhoneMessageFromServe(const MessageVerifiedInterface& interface, Success<RequestBaseResult> success, Failure failure)
{
    RequestMethod::requestDecClass<RequestBaseResult>(kPathSms, kGet, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void LoginBusiness::verifyMessageFromServe(const VerifyMessageInterface& interface, Success<Token> success, Failure failure)
{
    // Same path as the SMS code request above, told apart by the method: GET asks for a code, POST
    // checks the one entered and yields the token.
    send(kPathSms, kPost, interface, member(std::move(success), "token"), std::move(failure));
}

void LoginBusiness::resetPassWordFromServe(ResetPassWordInterface interface, Success<RequestBaseResult> success, Failure failure)
{
    // As with registration, the flag is set on the local copy before the fields are read out.
    interface.encrypted = kEnciphered;
    RequestMethod::requestDecClass<RequestBaseResult>(kPathPassword, kPost, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

}

#include "account/LoginBusiness.h"

#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"

namespace vq {

namespace {

constexpr const char* kEnciphered = "1";

// The whole reply, or one member of it (null when missing).
RequestMethod::Success deliver(LoginBusiness::Success success, const char* member = nullptr)
{
    return [success = std::move(success), member](const platform::Json& reply) {
        if (!success)
            return;
        if (!member) {
            success(reply);
            return;
        }
        const auto found = reply.find(member);
        success(found != reply.end() ? *found : platform::Json());
    };
}

template <class Interface>
void send(const char* path, int method, const Interface& interface, RequestMethod::Success success,
          LoginBusiness::Failure failure)
{
    RequestMethod::request(path, method, keyValuesOf(interface), std::move(success), std::move(failure));
}

}

void LoginBusiness::login(LoginInterface interface, Success success, Failure failure)
{
    interface.encrypted = kEnciphered;
    send(kPathLogin, kGet, interface, deliver(std::move(success)), std::move(failure));
}

void LoginBusiness::getParentInfo(const LoginTeacherInfoInterface& interface, Success success, Failure failure)
{
    send(kPathParentInfo, kGet, interface, deliver(std::move(success), "parent"), std::move(failure));
}

void LoginBusiness::getTeacherInfo(const LoginTeacherInfoInterface& interface, Success success, Failure failure)
{
    send(kPathTeacherInfo, kGet, interface, deliver(std::move(success), "teacher"), std::move(failure));
}

void LoginBusiness::registerMessageFromServe(const RegisterMessageInterface& interface, Success success, Failure failure)
{
    send(kPathRegisterSms, kGet, interface, deliver(std::move(success)), std::move(failure));
}

void LoginBusiness::registerFinishFromServe(const RegisterFinishInterface& interface, Success success, Failure failure)
{
    send(kPathRegisterAddUser, kPost, interface, deliver(std::move(success), "token"), std::move(failure));
}

void LoginBusiness::registerPasswordFromServe(RegisterPasswordInterface interface, Success success, Failure failure)
{
    interface.encrypted = kEnciphered;
    send(kPathRegisterPassword, kPost, interface, deliver(std::move(success)), std::move(failure));
}

void LoginBusiness::verifyPicticeVerifiedFromServe(const FindPasswordInterface& interface, Success success, Failure failure)
{
    send(kPathPicture, kPost, interface, deliver(std::move(success), "token"), std::move(failure));
}

void LoginBusiness::verifyPhoneFromServe(const VerifyPhoneInterface& interface, Success success, Failure failure)
{
    send(kPathPhone, kGet, interface, deliver(std::move(success)), std::move(failure));
}

void LoginBusiness::getPhoneMessageFromServe(const MessageVerifiedInterface& interface, Success success, Failure failure)
{
    send(kPathSms, kGet, interface, deliver(std::move(success)), std::move(failure));
}

void LoginBusiness::verifyMessageFromServe(const VerifyMessageInterface& interface, Success success, Failure failure)
{
    send(kPathSms, kPost, interface, deliver(std::move(success), "token"), std::move(failure));
}

void LoginBusiness::resetPassWordFromServe(ResetPassWordInterface interface, Success success, Failure failure)
{
    interface.encrypted = kEnciphered;
    send(kPathPassword, kPost, interface, deliver(std::move(success)), std::move(failure));
}

}

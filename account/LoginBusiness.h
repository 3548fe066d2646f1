#pragma once

#include "account/FindPasswordInterface.h"
#include "account/LoginInterface.h"
#include "account/LoginTeacherInfoInterface.h"
#include "account/MessageVerifiedInterface.h"
#include "account/RegisterFinishInterface.h"
#include "account/RegisterMessageInterface.h"
#include "account/RegisterPasswordInterface.h"
#include "account/ResetPassWordInterface.h"
#include "account/TeacherInfoModel.h"
#include "account/VerifyMessageInterface.h"
#include "account/VerifyPhoneInterface.h"
#include "core/net/RequestBaseResult.h"
#include "core/session/LoginIdentityModel.h"
#include "core/session/ParentInfoModel.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The account screens' server calls: sign-in, the parent record, registration and password
// recovery. Stateless: each call builds its parameters, makes one request and hands back the
// reply mapped to its model (or the named member of it, none when missing). The enciphered ones
// need the cipher key stored first (AuthenticationBusiness::getSecretKeyFromServer).
class LoginBusiness {
public:
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;
    // A one-time token: the member `token` as text, whatever the reply held.
    using Token = std::optional<std::string>;

    // Enciphered; the reply's `access_token` and `current_user_id`.
    static void login(LoginInterface interface, Success<LoginIdentityModel> success, Failure failure);
    // The member `parent`.
    static void getParentInfo(const LoginTeacherInfoInterface& interface, Success<std::optional<ParentInfoModel>> success,
                              Failure failure);
    // The member `teacher`.
    static void getTeacherInfo(const LoginTeacherInfoInterface& interface,
                               Success<std::optional<TeacherInfoModel>> success, Failure failure);

    // Registration: SMS code (reply status), SMS check (member `token`), password (enciphered, reply status).
    static void registerMessageFromServe(const RegisterMessageInterface& interface, Success<RequestBaseResult> success,
                                         Failure failure);
    static void registerFinishFromServe(const RegisterFinishInterface& interface, Success<Token> success, Failure failure);
    static void registerPasswordFromServe(RegisterPasswordInterface interface, Success<RequestBaseResult> success,
                                          Failure failure);

    // Recovery: picture check (member `token`), phone check, SMS code, SMS check (member `token`),
    // new password (enciphered).
    static void verifyPicticeVerifiedFromServe(const FindPasswordInterface& interface, Success<Token> success,
                                               Failure failure);
    static void verifyPhoneFromServe(const VerifyPhoneInterface& interface, Success<RequestBaseResult> success,
                                     Failure failure);
    static void getPhoneMessageFromServe(const MessageVerifiedInterface& interface, Success<RequestBaseResult> success,
                                         Failure failure);
    static void verifyMessageFromServe(const VerifyMessageInterface& interface, Success<Token> success, Failure failure);
    static void resetPassWordFromServe(ResetPassWordInterface interface, Success<RequestBaseResult> success,
                                       Failure failure);
};

}

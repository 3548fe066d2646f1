#pragma once

#include "account/FindPasswordInterface.h"
#include "account/LoginInterface.h"
#include "account/LoginTeacherInfoInterface.h"
#include "account/MessageVerifiedInterface.h"
#include "account/RegisterFinishInterface.h"
#include "account/RegisterMessageInterface.h"
#include "account/RegisterPasswordInterface.h"
#include "account/ResetPassWordInterface.h"
#include "account/VerifyMessageInterface.h"
#include "account/VerifyPhoneInterface.h"
#include "platform/json/Json.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The account screens' server calls: sign-in, the parent record, registration and password
// recovery. Stateless: each call builds its parameters, makes one request and hands back the
// reply (or the named member of it, null when missing). The enciphered ones need the cipher key
// stored first (AuthenticationBusiness::getSecretKeyFromServer).
class LoginBusiness {
public:
    using Success = std::function<void(const platform::Json&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // Enciphered; the whole reply (`access_token`, `current_user_id`).
    static void login(LoginInterface interface, Success success, Failure failure);
    // The member `parent`.
    static void getParentInfo(const LoginTeacherInfoInterface& interface, Success success, Failure failure);
    // The member `teacher`.
    static void getTeacherInfo(const LoginTeacherInfoInterface& interface, Success success, Failure failure);

    // Registration: SMS code (whole reply), SMS check (member `token`), password (enciphered, whole reply).
    static void registerMessageFromServe(const RegisterMessageInterface& interface, Success success, Failure failure);
    static void registerFinishFromServe(const RegisterFinishInterface& interface, Success success, Failure failure);
    static void registerPasswordFromServe(RegisterPasswordInterface interface, Success success, Failure failure);

    // Recovery: picture check (member `token`), phone check, SMS code, SMS check (member `token`),
    // new password (enciphered).
    static void verifyPicticeVerifiedFromServe(const FindPasswordInterface& interface, Success success, Failure failure);
    static void verifyPhoneFromServe(const VerifyPhoneInterface& interface, Success success, Failure failure);
    static void getPhoneMessageFromServe(const MessageVerifiedInterface& interface, Success success, Failure failure);
    static void verifyMessageFromServe(const VerifyMessageInterface& interface, Success success, Failure failure);
    static void resetPassWordFromServe(ResetPassWordInterface interface, Success success, Failure failure);
};

}

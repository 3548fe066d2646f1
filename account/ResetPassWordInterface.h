/*
 * Carries the token, the phone and the new password of one reset request, which
 * ResetPasswordViewController::sendPassword fills before sending.
 */
#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Password recovery: the new password; travels enciphered.
struct ResetPassWordInterface : RequestBaseInterface {
    std::optional<std::string> token;
    std::optional<std::string> passwordNew;
    std::optional<std::string> phone;

    VQ_JSON_FIELDS_DERIVED(ResetPassWordInterface, RequestBaseInterface, token, passwordNew, phone)
};

}

/*
 * Sends the new password with the token and phone number this screen was given, and dismisses the
 * modal flow when the request succeeds. A failure goes to the handler passed in by the caller.
 */
#include "account/ResetPasswordViewController.h"

#include "account/CodeInput.h"
#include "account/LoginBusiness.h"
#include "platform/ui/NavigationController.h"

namespace vq {

std::shared_ptr<ResetPasswordViewController> ResetPasswordViewController::make()
{
    return std::make_shared<ResetPasswordViewController>();
}

void ResetPasswordViewController::sendPassword(const std::string& password, const Failure& fail)
{
    ResetPassWordInterface interface;
    interface.init();
    interface.token = token();
    interface.phone = phoneNumber();
    interface.passwordNew = password;
    std::weak_ptr<ResetPasswordViewController> weak =
        std::static_pointer_cast<ResetPasswordViewController>(shared_from_this());
    // The hud is captured itself, not through the screen, so it is hidden even when the screen is
    // gone by the time of the reply.
    LoginBusiness::resetPassWordFromServe(std::move(interface),
        [weak, hud = m_hud](const RequestBaseResult&) {
            if (hud)
                hud->hide(true, codeinput::kFailureHideDelay);
            if (auto reset = weak.lock())
                if (auto navigation = reset->navigationController())
                    navigation->dismiss(true);
        },
        fail);
}

}

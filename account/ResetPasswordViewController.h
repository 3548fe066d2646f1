#pragma once

#include "account/NewPasswordViewController.h"

#include <memory>
#include <string>

namespace vq {

// Password recovery, step 3: the new password, sent enciphered with the SMS step's token; a
// success closes the flow back to the login screen without signing in.
class ResetPasswordViewController : public NewPasswordViewController {
public:
    static std::shared_ptr<ResetPasswordViewController> make();
    std::string className() const override { return "ResetPasswordViewController"; }

private:
    void sendPassword(const std::string& password, const Failure& fail) override;
};

}

#pragma once

#include "shell/LoginScreenFields.h"
#include "shell/PlaceholderViewController.h"

#include <memory>

namespace vq {

// The login screen until the account layer registers its own: takes the re-login fields and,
// like the real one, keeps the re-login observer off while it exists.
class PlaceholderLoginViewController : public PlaceholderViewController, public LoginScreenFields {
public:
    PlaceholderLoginViewController();
    ~PlaceholderLoginViewController() override;
    static std::shared_ptr<PlaceholderLoginViewController> make();

    void viewDidLoad() override;
};

}

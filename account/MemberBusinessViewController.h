#pragma once

#include "kit/BaseWebViewController.h"

#include <memory>
#include <string>

namespace vq {

// The member-business page: `package_payment_endpoint` with the parent's id. Its script may call
// "memberBusinessOrder", which reloads the feature rights; only pages of that endpoint's host are
// heard.
class MemberBusinessViewController : public BaseWebViewController {
public:
    static std::shared_ptr<MemberBusinessViewController> make();
    std::string className() const override { return "MemberBusinessViewController"; }

    void gobackWebview();
    void goback();
    // The page's call: true when it came from the member pages' host and was answered.
    bool memberBusinessOrder(const std::string& data, const platform::ui::WebViewBridge::ResponseCallback& answer);

    void viewDidLoad() override;
};

}

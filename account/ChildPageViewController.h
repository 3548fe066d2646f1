#pragma once

#include "kit/BaseWebViewController.h"

#include <memory>
#include <string>

namespace vq {

// The child's growth archive: a server page opened with the signed-in parent and child in its
// query. Back steps through the page's history, asking first on a template being edited.
class ChildPageViewController : public BaseWebViewController {
public:
    static std::shared_ptr<ChildPageViewController> make();
    std::string className() const override { return "ChildPageViewController"; }

    // `parent_czda_endpoint` with the 16 session values, each percent-encoded as a query
    // component ("(null)" for an absent one). Carries the access token: never logged.
    static std::string growthArchiveAddress();

    void gobackWebview();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;

private:
    void leave();
};

}

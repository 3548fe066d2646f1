#pragma once

#include "kit/BaseWebViewController.h"

#include <memory>
#include <string>

namespace vq {

// The device brand page: `brand_equipment_url` in a web container, loaded again on every
// appearance; a tapped link opens the discover article page, titled with this page's title.
class EquipmentBrandViewController : public BaseWebViewController {
public:
    static std::shared_ptr<EquipmentBrandViewController> make();
    std::string className() const override { return "EquipmentBrandViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool webViewShouldStartLoad(platform::ui::WebView&, const platform::HttpRequest&, platform::ui::WebNavigationType) override;

private:
    void openArticle(const std::string& address);
};

}

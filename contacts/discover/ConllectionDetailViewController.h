#pragma once

#include "contacts/discover/CollectablePageController.h"

#include <memory>
#include <string>

namespace vq {

// The collections list's article page, pushed with the collection's address marked
// "source_flag=mobile_fav" and the collection's title. The marker is taken off again before the
// address is tested, looked up and kept.
class ConllectionDetailViewController : public CollectablePageController {
public:
    static std::shared_ptr<ConllectionDetailViewController> make() { return std::make_shared<ConllectionDetailViewController>(); }
    std::string className() const override { return "ConllectionDetailViewController"; }

    // The collection's address with "?" (or "&" when it has a query) and the marker appended.
    static std::string markedAddress(const std::string& address);
    // The address up to, not including, the character just before the marker; unchanged without it.
    static std::string unmarkedAddress(const std::string& address);

    void viewDidLoad() override;

protected:
    const char* pageViewName() const override;
    double collectBarTop() const override;
    bool startsOfflineLinks() const override { return true; }
    bool completesProgress() const override { return false; }
    std::string loadedAddress(platform::ui::WebView&) const override;
};

}

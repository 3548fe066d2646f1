#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "shell/RefreshablePage.h"

#include <memory>
#include <string>

namespace vq {

// A plain screen that stands in for a screen not built yet: it carries the real screen's name as
// its class name and shows that name in its middle. It counts the reloads asked of it.
class PlaceholderViewController : public platform::ui::ViewController, public RefreshablePage {
public:
    explicit PlaceholderViewController(std::string screenName);
    static std::shared_ptr<PlaceholderViewController> make(std::string screenName);
    std::string className() const override { return m_screenName; }

    void refresh() override { ++m_refreshCount; }
    int refreshCount() const { return m_refreshCount; }

    void loadView() override;

protected:
    // The line under the name; placeholders with something to say set it.
    void setDetail(const std::string& text);

private:
    std::string m_screenName;
    std::shared_ptr<platform::ui::Label> m_detail;
    int m_refreshCount = 0;
};

}

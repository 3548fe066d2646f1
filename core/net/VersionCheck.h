#pragma once

#include "platform/ui/AlertView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The start-up version check of the application delegate: the store or the beta road by
// channel, the prompt, and opening the update address when the user agrees.
class VersionCheck : public platform::ui::AlertViewDelegate, public std::enable_shared_from_this<VersionCheck> {
public:
    static std::shared_ptr<VersionCheck> make();

    void updateVersion();
    void updateAppStoreVersion();
    void alertViewClickedButtonAtIndex(platform::ui::AlertView&, long index) override;

    const std::optional<std::string>& download_URL() const { return m_downloadURL; }
    const std::shared_ptr<platform::ui::AlertView>& prompt() const { return m_prompt; }

    // The opener of web addresses (the desktop's browser); only "http" and "https" addresses reach
    // it, any other is said to be one this desktop cannot open.
    using URLOpener = std::function<void(const std::string& address)>;
    static void setURLOpener(URLOpener);

private:
    void showPrompt(const std::string& title, std::optional<std::string> cancel, const std::string& confirm);

    std::optional<std::string> m_downloadURL;
    std::shared_ptr<platform::ui::AlertView> m_prompt;
};

}

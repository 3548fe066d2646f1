#pragma once

#include <string>

namespace platform::ui {
class Control;
}

namespace vq {

class LLInputToolBar;

// Hears the reply bar's send with the text to send.
class LLInputToolBarDelegate {
public:
    virtual ~LLInputToolBarDelegate() = default;
    virtual void inputToolBarDidClickSend(LLInputToolBar&, platform::ui::Control* sender, const std::string& text) = 0;
};

}

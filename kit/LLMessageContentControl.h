#pragma once

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string_view>

namespace vq {

// The content of a chat bubble: a picture, or a voice message with its length, a playing
// animation and a spinner while it loads. Its title can be copied from the edit menu.
class LLMessageContentControl : public platform::ui::Button {
public:
    static constexpr const char* kCopyAction = "copy:";
    static constexpr const char* kResourceBundle = "LLCustomViewWithImage.bundle";

    using Button::Button;
    static std::shared_ptr<LLMessageContentControl> make(const platform::Rect& frame = {});
    std::string className() const override { return "LLMessageContentControl"; }

    const std::shared_ptr<platform::ui::ImageView>& imageContentView() const { return m_imageContentView; }
    const std::shared_ptr<platform::ui::View>& voiceContentView() const { return m_voiceContentView; }
    const std::shared_ptr<platform::ui::Label>& second() const { return m_second; }
    const std::shared_ptr<platform::ui::ImageView>& animation() const { return m_animation; }
    const std::shared_ptr<platform::ui::ActivityIndicator>& indicator() const { return m_indicator; }

    void benginLoadVoice();
    void didLoadVoice();
    void stopPlayVoice();

    bool isMyMessage() const { return m_isMyMessage; }
    // The user's own messages sit nearer the edge and have white text.
    void setIsMyMessage(bool mine);

    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(std::string_view action) const { return action == kCopyAction; }
    // Puts the title on the general pasteboard.
    void copy();

private:
    void setupSubView();
    void addImageContentView();
    void addVoiceContentView();

    std::shared_ptr<platform::ui::ImageView> m_imageContentView;
    std::shared_ptr<platform::ui::View> m_voiceContentView;
    std::shared_ptr<platform::ui::Label> m_second;
    std::shared_ptr<platform::ui::ImageView> m_animation;
    std::shared_ptr<platform::ui::ActivityIndicator> m_indicator;
    bool m_isMyMessage = false;
};

}

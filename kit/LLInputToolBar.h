#pragma once

#include "kit/LLInputToolBarDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>

namespace vq {

// A reply bar: a text field and a send button that is enabled only while there is text.
// Sending hands the text to the delegate, closes the keyboard and empties the field.
class LLInputToolBar : public platform::ui::View {
public:
    static constexpr const char* kPlaceholder = "回复";
    static constexpr const char* kSendTitle = "发送";
    static constexpr double kHeight = 44;

    using View::View;
    // The bar as its interface file lays it out.
    static std::shared_ptr<LLInputToolBar> inputToolBar();
    std::string className() const override { return "LLInputToolBar"; }

    const std::shared_ptr<platform::ui::TextField>& textView() const { return m_textView; }
    const std::shared_ptr<platform::ui::Button>& sendButton() const { return m_sendButton; }
    // Held weakly; without one, send does nothing.
    std::shared_ptr<LLInputToolBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LLInputToolBarDelegate> delegate) { m_delegate = std::move(delegate); }

    void sendClick(platform::ui::Control* sender);
    // Enables the send button exactly when the field holds text.
    void textViewDidChange();

    void layoutSubviews() override;

private:
    void awakeFromNib();

    std::shared_ptr<platform::ui::TextField> m_textView;
    std::shared_ptr<platform::ui::Button> m_sendButton;
    std::weak_ptr<LLInputToolBarDelegate> m_delegate;
};

}

#pragma once

#include "platform/graphics/TextStyle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

// A multi-line text input that scrolls its text. Typing goes through the delegate like a
// field's; the return key types a line break. Every edit tells the delegate (textViewDidChange)
// and posts kTextDidChangeNotification with the view (TextView*) as object.
class TextView : public TextInput<ScrollView> {
public:
    static constexpr const char* kTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    explicit TextView(const Rect& frame = {});
    static std::shared_ptr<TextView> make(const Rect& frame = {});
    std::string className() const override { return "TextView"; }

    // A programmatic set: no delegate, no events.
    void setText(std::string text);
    const Font& font() const { return m_style.font; }
    void setFont(Font font);
    Color textColor() const { return m_style.color; }
    void setTextColor(Color color) { m_style.color = color; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment) { m_style.alignment = alignment; setNeedsDisplay(); }
    EdgeInsets textContainerInset() const { return m_textInset; }
    void setTextContainerInset(EdgeInsets inset) { m_textInset = inset; updateContentSize(); setNeedsDisplay(); }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; setNeedsDisplay(); }

    // Held weakly; also the scroll view's delegate.
    std::shared_ptr<TextViewDelegate> textDelegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    bool canBecomeFirstResponder() const override { return m_editable; }

    void returnKey() override;

    void touchesEnded(const Touch&) override;
    void layoutSubviews() override;
    void draw(GraphicsContext&, const Rect&) override;

protected:
    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    bool shouldChangeText(Range range, const std::string& replacement) override;
    bool acceptsTyping() const override { return m_editable; }
    void textDidChange() override;
    void didBeginEditing() override;
    void didEndEditing() override;

private:
    void updateContentSize();

    TextStyle m_style{Font::systemFont(12), Color::black(), TextAlignment::Left, LineBreakMode::WordWrap, 0, 0};
    EdgeInsets m_textInset{8, 5, 8, 5};
    bool m_editable = true;
    std::weak_ptr<TextViewDelegate> m_delegate;
};

}

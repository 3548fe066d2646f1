#pragma once

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// A multi-line text input that scrolls its text. Typing goes through the delegate like a
// field's; the return key types a line break. Every edit tells the delegate (textViewDidChange),
// then the view's own clients, then the clients of every text view.
class TextView : public TextInput<ScrollView> {
public:
    static constexpr const char* kTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    // A client that hears the edits of every text view, whichever sent them (a hint that redraws
    // on any change). Held by address: it unregisters before it goes. Main thread only.
    static void registerClientOfEveryView(TextEditorClient& client);
    static void unregisterClientOfEveryView(TextEditorClient& client);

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
    // Editable text takes the pointer's drags as selection, not as scrolling.
    void setEditable(bool editable);

    // Held weakly; also the scroll view's delegate.
    std::shared_ptr<TextViewDelegate> textDelegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    bool canBecomeFirstResponder() const override { return m_editable; }

    void returnKey() override;

    // A press in the focused text places the caret at the character pressed (a double click
    // selects the word), a drag selects; the click that focuses it places the caret too.
    void touchesBegan(const Touch&) override;
    void touchesMoved(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;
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
    void didMoveToSuperview() override;
    Rect caretRect(std::size_t offset) const override;
    std::size_t caretOffsetAt(Point) const override;
    Range lineAround(std::size_t offset) const override;
    // Keeps the caret in sight.
    void selectionDidMove() override;

private:
    static std::vector<TextEditorClient*>& clientsOfEveryView();
    void updateContentSize();
    void dragsSelect();
    // Where the text lies in the content.
    Rect textArea() const;
    std::shared_ptr<const TextLayout> layout() const;

    TextStyle m_style{Font::systemFont(12), Color::black(), TextAlignment::Left, LineBreakMode::WordWrap, 0, 0};
    EdgeInsets m_textInset{8, 5, 8, 5};
    bool m_editable = true;
    std::weak_ptr<TextViewDelegate> m_delegate;
};

}

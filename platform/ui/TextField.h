#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

// A one-line text input. Tapping it focuses it (the keyboard comes up); typing goes through the
// delegate; every change of the text sends EditingChanged, then tells the field's clients
// (TextEditor::registerClient).
class TextField : public TextInput<Control> {
public:
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

    static constexpr const char* kTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    explicit TextField(const Rect& frame = {});
    static std::shared_ptr<TextField> make(const Rect& frame = {});
    std::string className() const override { return "TextField"; }

    // A programmatic set: no delegate, no events.
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    Color placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(Color color) { m_placeholderColor = color; setNeedsDisplay(); }

    const Font& font() const { return m_style.font; }
    void setFont(Font font) { m_style.font = std::move(font); setNeedsDisplay(); }
    Color textColor() const { return m_style.color; }
    void setTextColor(Color color) { m_style.color = color; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment alignment) { m_style.alignment = alignment; setNeedsDisplay(); }

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure) { m_secure = secure; setNeedsDisplay(); }
    ViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ViewMode mode) { m_clearButtonMode = mode; setNeedsDisplay(); }
    bool isClearButtonShown() const;
    // Where the clear button sits, in the field's coordinates.
    Rect clearButtonRect() const;
    // What the field shows: the text (dots when secure), or nothing when empty.
    std::string displayedText() const;

    // A view at the left edge (an inner margin, an icon), shown by its mode; the text starts
    // after it. Kept at its own size, centred vertically.
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    ViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(ViewMode mode);
    bool isLeftViewShown() const;
    Rect leftViewRect() const;
    // Where the text or the placeholder is drawn.
    Rect textRect() const;

    // Held weakly.
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    // The clear button's tap: asks the delegate, then empties the field as an edit.
    void clear();

    // Focus.
    bool canBecomeFirstResponder() const override { return isEnabled(); }

    // Keyboard input.
    void returnKey() override;

    // A press in the focused field places the caret at the character pressed (a double click
    // selects the word), a drag selects; the click that focuses it places the caret too.
    void touchesBegan(const Touch&) override;
    void touchesMoved(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;

    void draw(GraphicsContext&, const Rect&) override;
    void layoutSubviews() override;

protected:
    void didTap(const Touch&) override;
    void didResignFirstResponder() override;
    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    bool shouldChangeText(Range range, const std::string& replacement) override;
    void textDidChange() override;
    void didBeginEditing() override;
    void didEndEditing() override;
    bool isSecure() const override { return m_secure; }
    Rect caretRect(std::size_t offset) const override;
    std::size_t caretOffsetAt(Point) const override;
    Range lineAround(std::size_t) const override { return {0, m_editing.length()}; }

private:
    // Where the one line of text lies as the field shows it.
    struct Line {
        Rect area;
        std::shared_ptr<const TextLayout> layout;
        double left = 0;
        double top = 0;
        double height = 0;
        bool overflows = false;
    };
    Line line() const;
    void drawLine(GraphicsContext&, const Line&) const;
    bool onClearButton(const Touch&) const;

    std::string m_placeholder;
    Color m_placeholderColor = Color::gray(0.7);
    TextStyle m_style{Font::systemFont(17), Color::black(), TextAlignment::Left, LineBreakMode::Clip, 1, 0};
    bool m_secure = false;
    ViewMode m_clearButtonMode = ViewMode::Never;
    std::shared_ptr<View> m_leftView;
    ViewMode m_leftViewMode = ViewMode::Never;
    std::weak_ptr<TextFieldDelegate> m_delegate;
};

}

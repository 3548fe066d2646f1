#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Keyboard.h"

namespace platform::ui {

namespace {

constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 6;

}

TextField::TextField(const Rect& frame)
    : Control(frame)
{
    setContentVerticalAlignment(VerticalAlignment::Center);
}

std::shared_ptr<TextField> TextField::make(const Rect& frame)
{
    return std::make_shared<TextField>(frame);
}

void TextField::setText(std::string text)
{
    m_editing.setText(std::move(text));
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

bool TextField::isClearButtonShown() const
{
    if (!hasText())
        return false;
    switch (m_clearButtonMode) {
    case ViewMode::Never:
        return false;
    case ViewMode::WhileEditing:
        return m_isEditing;
    case ViewMode::UnlessEditing:
        return !m_isEditing;
    case ViewMode::Always:
        return true;
    }
    return false;
}

Rect TextField::clearButtonRect() const
{
    const Rect b = bounds();
    return {b.maxX() - kClearButtonMargin - kClearButtonSize, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize};
}

std::string TextField::displayedText() const
{
    if (!m_secure)
        return text();
    std::string dots;
    for (std::size_t i = 0, n = utf16::codePoints(text()).size(); i < n; ++i)
        dots += "\u2022";
    return dots;
}

void TextField::clear()
{
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return;
    if (!hasText())
        return;
    m_editing.setText("");
    textDidChange();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    Keyboard& keyboard = Keyboard::shared();
    keyboard.inputWillBegin();
    const bool became = Responder::becomeFirstResponder();
    keyboard.inputBeginDone();
    return became;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    return Responder::resignFirstResponder();
}

void TextField::didBecomeFirstResponder()
{
    m_isEditing = true;
    Keyboard::shared().inputDidBegin();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(EditingDidBegin);
    NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    setNeedsDisplay();
}

void TextField::didResignFirstResponder()
{
    m_editing.unmark();
    m_isEditing = false;
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(EditingDidEnd);
    NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    Keyboard::shared().inputDidEnd();
    setNeedsDisplay();
}

KeyboardEditing::ShouldChange TextField::shouldChange()
{
    return [this](Range range, const std::string& replacement) {
        auto d = delegate();
        return !d || d->textFieldShouldChangeCharactersInRange(*this, range, replacement);
    };
}

void TextField::insertText(const std::string& text)
{
    if (m_editing.insert(text, shouldChange()))
        textDidChange();
}

void TextField::deleteBackward()
{
    if (m_editing.deleteBackward(shouldChange()))
        textDidChange();
}

void TextField::setMarkedText(const std::string& text)
{
    if (m_editing.setMarked(text))
        textDidChange();
}

void TextField::commitMarkedText(const std::string& text)
{
    if (m_editing.commitMarked(text, shouldChange()))
        textDidChange();
}

void TextField::returnKey()
{
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this))
        return;
    // Like the platform: the return key ends editing only when someone listens for it.
    if (hasActions(EditingDidEndOnExit)) {
        sendActions(EditingDidEndOnExit);
        resignFirstResponder();
    }
}

void TextField::textDidChange()
{
    setNeedsDisplay();
    sendActions(EditingChanged);
    NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextField::didTap(const Touch& touch)
{
    if (isClearButtonShown() && clearButtonRect().insetBy(-6, -6).contains(touch.locationIn(this))) {
        clear();
        return;
    }
    becomeFirstResponder();
}

void TextField::draw(GraphicsContext& context, const Rect&)
{
    Rect area = bounds();
    if (isClearButtonShown()) {
        const Rect button = clearButtonRect();
        area.size.width = std::max(0.0, button.minX() - area.minX() - 2);
        context.setFillColor(Color::gray(0.7));
        context.beginPath();
        context.addEllipse(button);
        context.fillPath();
        context.setStrokeColor(Color::white());
        context.setLineWidth(1.5);
        context.beginPath();
        const Rect cross = button.insetBy(6, 6);
        context.moveTo(cross.origin);
        context.lineTo({cross.maxX(), cross.maxY()});
        context.moveTo({cross.maxX(), cross.minY()});
        context.lineTo({cross.minX(), cross.maxY()});
        context.strokePath();
    }
    const bool showPlaceholder = !hasText();
    const std::string shown = showPlaceholder ? m_placeholder : displayedText();
    if (shown.empty())
        return;
    TextStyle style = m_style;
    if (showPlaceholder)
        style.color = m_placeholderColor;
    const double lineHeight = style.font.lineHeight();
    const Rect line{area.x(), area.midY() - lineHeight / 2, area.width(), lineHeight};
    context.drawText(shown, line, style);
}

}

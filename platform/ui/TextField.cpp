#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/GraphicsContext.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 6;

}

TextField::TextField(const Rect& frame)
    : TextInput(frame)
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

namespace {

bool shownIn(TextField::ViewMode mode, bool editing)
{
    switch (mode) {
    case TextField::ViewMode::Never:
        return false;
    case TextField::ViewMode::WhileEditing:
        return editing;
    case TextField::ViewMode::UnlessEditing:
        return !editing;
    case TextField::ViewMode::Always:
        return true;
    }
    return false;
}

}

bool TextField::isClearButtonShown() const
{
    return hasText() && shownIn(m_clearButtonMode, isEditing());
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    if (m_leftView)
        addSubview(m_leftView);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setLeftViewMode(ViewMode mode)
{
    m_leftViewMode = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

bool TextField::isLeftViewShown() const
{
    return m_leftView && shownIn(m_leftViewMode, isEditing());
}

Rect TextField::leftViewRect() const
{
    if (!m_leftView)
        return {};
    const Size size = m_leftView->frame().size;
    return {0, bounds().midY() - size.height / 2, size.width, size.height};
}

Rect TextField::textRect() const
{
    Rect area = bounds();
    if (isLeftViewShown()) {
        const double left = leftViewRect().maxX();
        area.origin.x += left;
        area.size.width = std::max(0.0, area.size.width - left);
    }
    if (isClearButtonShown())
        area.size.width = std::max(0.0, clearButtonRect().minX() - area.minX() - 2);
    return area;
}

void TextField::layoutSubviews()
{
    if (!m_leftView)
        return;
    m_leftView->setFrame(leftViewRect());
    m_leftView->setHidden(!isLeftViewShown());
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

bool TextField::shouldBeginEditing()
{
    auto d = delegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::shouldEndEditing()
{
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

bool TextField::shouldChangeText(Range range, const std::string& replacement)
{
    auto d = delegate();
    return !d || d->textFieldShouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::didBeginEditing()
{
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(EditingDidBegin);
    NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::didEndEditing()
{
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(EditingDidEnd);
    NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
    setNeedsLayout();
}

void TextField::didResignFirstResponder()
{
    TextInput::didResignFirstResponder();
    setNeedsDisplay();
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
    const Rect area = textRect();
    if (isClearButtonShown()) {
        const Rect button = clearButtonRect();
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

/*
 * Lays out, draws and handles touches for a one-line text input. Drawing, caret placement and hit
 * testing share one geometry: textRect takes off the left view and clear button, then line()
 * places the laid-out text in what remains. Offsets arrive as UTF-16 units of the stored text,
 * while the layout works in bytes of the displayed text, so two helpers convert between them, also
 * when dots stand in for the text. Touches become pointer calls on the inherited editor, and
 * changes come back through textDidChange, which redraws the field and notifies listeners. The
 * delegate is held weakly, and an absent one permits everything.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/CaretBlink.h"
#include "platform/ui/CaretDrawing.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 6;
// One code point, three bytes in UTF-8. The offset helpers divide and multiply by its size, so
// displayedText has to build secure text from exactly this string.
const std::string kSecureDot = "\u2022";

// Where in what the field shows the character at a UTF-16 offset of its text begins: a secure
// field shows one dot for each code point.
std::size_t shownByteOffset(const TextField& field, std::size_t units)
{
    // The editor's offset counts UTF-16 units, so it is first turned into a byte position in the
    // real text.
    const std::size_t bytes = utf16::byteOffset(field.text(), units);
    if (!field.isSecureTextEntry())
        return bytes;
    // For "a😀b" at unit 3, the first 5 bytes hold 2 code points, which gives byte 6 of the dots,
    // just after the second one.
    return utf16::codePoints(std::string_view(field.text()).substr(0, bytes)).size() * kSecureDot.size();
}

// With no text there is no line to measure, so the caret follows the alignment alone. Centre and
// right subtract the caret's width so that it stays centred on the middle or inside the right
// edge.
double emptyFieldCaretX(const Rect& area, TextAlignment alignment)
{
    if (alignment == TextAlignment::Center)
        return area.midX() - caretdrawing::kCaretWidth / 2;
    if (alignment == TextAlignment::Right)
        return area.maxX() - caretdrawing::kCaretWidth;
    return area.x();
}

// The UTF-16 offset in the text of a byte offset in what the field shows.
std::size_t unitsOfShownByte(const TextField& field, std::size_t byte)
{
    if (!field.isSecureTextEntry())
        return utf16::unitOffset(field.text(), byte);
    const std::u32string points = utf16::codePoints(field.text());
    // Division rounds down to a whole dot, and the minimum keeps a byte past the end from counting
    // more code points than the text has.
    const std::size_t count = std::min(points.size(), byte / kSecureDot.size());
    std::size_t units = 0;
    for (std::size_t i = 0; i < count; ++i)
        units += points[i] > 0xffff ? 2 : 1;
    return units;
}

}

// The text on one unwrapped line; while editing it moves left as far as the caret needs to stay
// inside the area.
TextField::Line TextField::line() const
{
    Line line;
    line.area = textRect();
    TextStyle plain;
    plain.font = font();
    plain.color = textColor();
    // Unlimited width keeps the text from wrapping. Alignment is applied below through line.left,
    // so the layout's own coordinates start at the text's left edge.
    line.layout = TextLayout::make(AttributedText::plain(displayedText()), plain, TextMeasure::kUnlimited);
    const double width = line.layout->size().width;
    line.height = font().lineHeight();
    line.top = line.area.midY() - line.height / 2;
    const bool editing = isFirstResponder();
    const double caretX = editing ? line.layout->caretAt(shownByteOffset(*this, selectedRange().end())).x() : 0;
    line.left = line.area.x();
    const bool overflows = width > line.area.width();
    if (!overflows && textAlignment() == TextAlignment::Center)
        line.left += (line.area.width() - width) / 2;
    else if (!overflows && textAlignment() == TextAlignment::Right)
        line.left += line.area.width() - width;
    else if (overflows && editing)
        line.left -= std::clamp(caretX + caretdrawing::kCaretWidth - line.area.width(), 0.0, width + caretdrawing::kCaretWidth - line.area.width());
    line.overflows = overflows;
    return line;
}

void TextField::drawLine(GraphicsContext& context, const Line& line) const
{
    const bool editing = isFirstResponder();
    const Range selection = selectedRange();
    context.save();
    // Clips sideways only, at the full height of the field, so scrolled text doesn't run under the
    // left view or the clear button.
    if (line.overflows)
        context.clipToRect({line.area.x(), bounds().y(), line.area.width(), bounds().height()});
    if (editing && selection.length > 0) {
        auto covered = line.layout->rangeRects(shownByteOffset(*this, selection.location), shownByteOffset(*this, selection.end()));
        // The layout's rectangles are relative to the text, so x moves by line.left, while top and
        // height come from the line to give the highlight the caret's height.
        for (Rect& rect : covered)
            rect = {line.left + rect.x(), line.top, rect.width(), line.height};
        caretdrawing::selection(context, *this, covered);
    }
    // Drawn after the selection so that the highlight lies beneath the glyphs.
    context.drawText(displayedText(), Point{line.left, line.top}, font(), textColor());
    if (editing && selection.length == 0 && caretblink::isShown(*this)) {
        const double caretX = line.layout->caretAt(shownByteOffset(*this, selection.end())).x();
        caretdrawing::caret(context, *this, line.left + caretX, line.top, line.height);
    }
    context.restore();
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
    setProgrammaticText(std::move(text));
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
    // An empty field has nothing to clear, so the button stays hidden then even in Always mode.
    return hasText() && shownIn(m_clearButtonMode, isEditing());
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // The old view leaves the hierarchy before the pointer is replaced. A null view just removes
    // it.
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

// In a field 200 wide with a left view 30 wide, the text starts at 30 with width 170. A shown
// clear button begins at 175, which leaves 175 - 30 - 2 = 143. The left view goes first because
// the second step measures from the shifted edge. Widths stop at zero in narrow fields.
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
    // Visibility is settled here, so whatever changes the mode or the editing state has to request
    // layout.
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
    // Counts code points rather than bytes, to match the offset helpers.
    for (std::size_t i = 0, n = utf16::codePoints(text()).size(); i < n; ++i)
        dots += kSecureDot;
    return dots;
}

void TextField::clear()
{
    // The delegate is asked even when the field is already empty; only a field with text goes on
    // to change and notify.
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return;
    if (!hasText())
        return;
    setProgrammaticText("");
    // setProgrammaticText sends no events, so the change is announced by hand.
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
    // The caret starts blinking before the delegate, the actions and the notification run, in that
    // order. Layout follows because the left view's visibility and the text area can depend on
    // editing.
    caretblink::begin(*this);
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(EditingDidBegin);
    NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::didEndEditing()
{
    caretblink::end(*this);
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
        // Listeners run while the field still has focus; it gives focus up afterwards.
        sendActions(EditingDidEndOnExit);
        resignFirstResponder();
    }
}

void TextField::textDidChange()
{
    caretblink::restart(*this);
    setNeedsDisplay();
    sendActions(EditingChanged);
    tellClients();
}

bool TextField::onClearButton(const Touch& touch) const
{
    // The touch area reaches 6 beyond the drawn button on each side, so the 19-wide button takes
    // touches over 31.
    return isClearButtonShown() && clearButtonRect().insetBy(-6, -6).contains(touch.locationIn(this));
}

void TextField::touchesBegan(const Touch& touch)
{
    TextInput::touchesBegan(touch);
    // A press on the clear button leaves the caret and selection alone. In an unfocused field
    // nothing is placed here; didTap does it once focus is gained.
    if (isFirstResponder() && !onClearButton(touch))
        pointerPressed(caretOffsetAt(touch.locationIn(this)), touch.tapCount);
}

void TextField::touchesMoved(const Touch& touch)
{
    TextInput::touchesMoved(touch);
    // A drag that began on the clear button has no recorded press, so it selects nothing.
    if (isFirstResponder() && isPointerPressed())
        pointerDragged(caretOffsetAt(touch.locationIn(this)));
}

void TextField::touchesEnded(const Touch& touch)
{
    TextInput::touchesEnded(touch);
    pointerReleased();
}

void TextField::touchesCancelled(const Touch& touch)
{
    TextInput::touchesCancelled(touch);
    pointerReleased();
}

void TextField::didTap(const Touch& touch)
{
    // Checked before focus, so clearing an unfocused field doesn't start editing.
    if (onClearButton(touch)) {
        clear();
        return;
    }
    // The click that focuses the field places its caret too.
    if (!isFirstResponder() && becomeFirstResponder())
        pointerPressed(caretOffsetAt(touch.locationIn(this)), 1);
}

// Uses the same line() as drawing, so the result includes the sideways shift. The rectangle has
// zero width: it gives a position and a height.
Rect TextField::caretRect(std::size_t offset) const
{
    if (!hasText()) {
        const Rect area = textRect();
        const double lineHeight = font().lineHeight();
        return {emptyFieldCaretX(area, textAlignment()), area.midY() - lineHeight / 2, 0, lineHeight};
    }
    const Line shown = line();
    return {shown.left + shown.layout->caretAt(shownByteOffset(*this, offset)).x(), shown.top, 0, shown.height};
}

std::size_t TextField::caretOffsetAt(Point point) const
{
    if (!hasText())
        return 0;
    const Line shown = line();
    // Only x matters: the height is fixed at the middle of the line, so a drag above or below the
    // field still follows the pointer sideways. Taking off shown.left turns the point into layout
    // coordinates.
    return unitsOfShownByte(*this, shown.layout->caretIndexAt({point.x - shown.left, shown.height / 2}));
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
    if (!hasText()) {
        if (!m_placeholder.empty()) {
            // A copy of the text's style with another colour, so the placeholder keeps the font
            // and alignment of typed text.
            TextStyle style = m_style;
            style.color = m_placeholderColor;
            const double lineHeight = style.font.lineHeight();
            context.drawText(m_placeholder, {area.x(), area.midY() - lineHeight / 2, area.width(), lineHeight}, style);
        }
        if (isFirstResponder() && caretblink::isShown(*this)) {
            const double lineHeight = m_style.font.lineHeight();
            caretdrawing::caret(context, *this, emptyFieldCaretX(area, m_style.alignment), area.midY() - lineHeight / 2, lineHeight);
        }
        return;
    }
    drawLine(context, line());
}

}

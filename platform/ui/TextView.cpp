/*
 * Edits, lays out and draws wrapped text inside a scroll view. Offsets exchanged with the editor
 * count UTF-16 units while the layout works in bytes, so the geometry methods convert between the
 * two. An edit arrives in textDidChange, which resizes the content, scrolls and then notifies; a
 * press or drag becomes an offset in caretOffsetAt and goes to the editor's pointer handling.
 * textArea takes its height from the content size, so updateContentSize has to run after a change
 * of text, font, inset or width.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/CaretBlink.h"
#include "platform/ui/CaretDrawing.h"
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

namespace platform::ui {

TextView::TextView(const Rect& frame)
    : TextInput(frame)
{
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(false);
}

std::shared_ptr<TextView> TextView::make(const Rect& frame)
{
    return std::make_shared<TextView>(frame);
}

void TextView::setText(std::string text)
{
    setProgrammaticText(std::move(text));
    // Runs after the text is stored, because the height is measured from the editor's current
    // text.
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    dragsSelect();
    setNeedsDisplay();
}

void TextView::didMoveToSuperview()
{
    // The base goes first, so a pan recogniser it has set up by then gets the rule below.
    ScrollView::didMoveToSuperview();
    dragsSelect();
}

// Keeps the scroll pan enabled exactly when the text is not editable. With no pan recogniser it
// does nothing, so the rule is applied again when the view is placed in a superview.
void TextView::dragsSelect()
{
    // A drag in editable text selects, as in a desktop editor; the wheel scrolls it.
    if (const auto& pan = panGestureRecognizer())
        pan->setEnabled(!m_editable);
}

void TextView::setFont(Font font)
{
    m_style.font = std::move(font);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate)
{
    m_delegate = delegate;
    // The same object serves as scroll delegate under its base type. An expired pointer locks to
    // null, which leaves the scroll view with an empty delegate.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

bool TextView::shouldBeginEditing()
{
    auto d = textDelegate();
    return !d || d->textViewShouldBeginEditing(*this);
}

bool TextView::shouldEndEditing()
{
    auto d = textDelegate();
    return !d || d->textViewShouldEndEditing(*this);
}

bool TextView::shouldChangeText(Range range, const std::string& replacement)
{
    auto d = textDelegate();
    return !d || d->textViewShouldChangeTextInRange(*this, range, replacement);
}

void TextView::didBeginEditing()
{
    caretblink::begin(*this);
    // The locked pointer keeps the delegate alive through the call, even if the callback drops its
    // last other owner.
    if (auto d = textDelegate())
        d->textViewDidBeginEditing(*this);
    NotificationCenter::defaultCenter().post(kTextDidBeginEditingNotification, this);
}

void TextView::didEndEditing()
{
    caretblink::end(*this);
    if (auto d = textDelegate())
        d->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
}

void TextView::returnKey()
{
    insertText("\n");
}

void TextView::textDidChange()
{
    caretblink::restart(*this);
    // Has to precede the scroll below, whose limit depends on the new content height.
    updateContentSize();
    // Keep the caret in sight when typing at the end.
    if (m_editing.selectedRange().location == m_editing.length())
        setContentOffset(clampedOffset({contentOffset().x, maximumContentOffset().y}));
    if (auto d = textDelegate())
        d->textViewDidChange(*this);
    tellClients();
    // A copy, because a client may register or unregister during its callback and so change the
    // shared list.
    const auto everyView = clientsOfEveryView();
    for (auto* client : everyView) {
        // Looks the client up in the live list before calling it. If A's callback unregisters B,
        // the copy still holds B's address, but B is skipped and may already be gone. A client
        // added during the round first hears the next edit.
        const auto& now = clientsOfEveryView();
        if (std::find(now.begin(), now.end(), client) != now.end())
            client->textEditorDidChange(*this);
    }
}

std::vector<TextEditorClient*>& TextView::clientsOfEveryView()
{
    static std::vector<TextEditorClient*> clients;
    return clients;
}

void TextView::registerClientOfEveryView(TextEditorClient& client)
{
    auto& clients = clientsOfEveryView();
    // A second registration of the same client is ignored, so it hears an edit once.
    if (std::find(clients.begin(), clients.end(), &client) == clients.end())
        clients.push_back(&client);
}

void TextView::unregisterClientOfEveryView(TextEditorClient& client)
{
    auto& clients = clientsOfEveryView();
    clients.erase(std::remove(clients.begin(), clients.end(), &client), clients.end());
}

void TextView::updateContentSize()
{
    // The wrap width, never below zero. Bounds 200 wide with side insets of 5 wrap at 190.
    const double width = std::max(0.0, bounds().width() - m_textInset.left - m_textInset.right);
    // A single space stands in for empty text, so the content keeps the height of one line.
    const Size text = TextMeasure::size(hasText() ? m_editing.text() : std::string(" "), m_style, width);
    setContentSize({bounds().width(), text.height + m_textInset.top + m_textInset.bottom});
    setNeedsDisplay();
}

void TextView::touchesBegan(const Touch& touch)
{
    if (isFirstResponder())
        pointerPressed(caretOffsetAt(touch.locationIn(this)), touch.tapCount);
    else
        ScrollView::touchesBegan(touch);
}

void TextView::touchesMoved(const Touch& touch)
{
    // A drag extends the selection only if its press was taken by the editor; otherwise it belongs
    // to the scroll view.
    if (isFirstResponder() && isPointerPressed())
        pointerDragged(caretOffsetAt(touch.locationIn(this)));
    else
        ScrollView::touchesMoved(touch);
}

void TextView::touchesEnded(const Touch& touch)
{
    if (isPointerPressed()) {
        pointerReleased();
        return;
    }
    // The click that focuses the text places its caret too.
    if (!isFirstResponder() && becomeFirstResponder())
        pointerPressed(caretOffsetAt(touch.locationIn(this)), 1);
    else
        ScrollView::touchesEnded(touch);
    // Ends the press begun just above, so the focusing click leaves a caret and no drag in
    // progress.
    pointerReleased();
}

void TextView::touchesCancelled(const Touch& touch)
{
    pointerReleased();
    ScrollView::touchesCancelled(touch);
}

Rect TextView::textArea() const
{
    return {m_textInset.left, m_textInset.top, std::max(0.0, bounds().width() - m_textInset.left - m_textInset.right),
            std::max(0.0, contentSize().height - m_textInset.top - m_textInset.bottom)};
}

std::shared_ptr<const TextLayout> TextView::layout() const
{
    // Uses the width updateContentSize measures with; a different one would break lines elsewhere
    // than the measured height assumes.
    return TextLayout::make(AttributedText::plain(text()), m_style, textArea().width());
}

// The result has zero width: it gives a place and a height, and the callers bring the caret's
// width. Empty text has no layout to ask, so the alignment decides: in an area from x 5 to 195, a
// centred caret is centred on 100 and a right-aligned one ends at 195.
Rect TextView::caretRect(std::size_t offset) const
{
    const Rect area = textArea();
    if (!hasText()) {
        const double x = m_style.alignment == TextAlignment::Center ? area.midX() - caretdrawing::kCaretWidth / 2
            : m_style.alignment == TextAlignment::Right              ? area.maxX() - caretdrawing::kCaretWidth
                                                                     : area.x();
        return {x, area.y(), 0, m_style.font.lineHeight()};
    }
    // In UTF-8 text "éa", unit offset 1 is byte offset 2.
    const Rect caret = layout()->caretAt(utf16::byteOffset(text(), offset));
    return {area.x() + caret.x(), area.y() + caret.y(), 0, caret.height()};
}

std::size_t TextView::caretOffsetAt(Point point) const
{
    if (!hasText())
        return 0;
    const Rect area = textArea();
    // The layout's origin is the corner of the text area, so the inset is taken off before asking.
    return utf16::unitOffset(text(), layout()->caretIndexAt({point.x - area.x(), point.y - area.y()}));
}

Range TextView::lineAround(std::size_t offset) const
{
    if (!hasText())
        return {};
    const auto [start, end] = layout()->lineAround(utf16::byteOffset(text(), offset));
    const std::size_t first = utf16::unitOffset(text(), start);
    // Both ends are converted before subtracting, since a byte length is not a unit length: units
    // 2 and 5 give location 2, length 3.
    return {first, utf16::unitOffset(text(), end) - first};
}

void TextView::selectionDidMove()
{
    TextInput::selectionDidMove();
    const Range selection = selectedRange();
    // Follows the far end: a selection at 4 of length 3 brings offset 7 into sight.
    const Rect caret = caretRect(selection.location == selection.end() ? selection.location : selection.end());
    scrollRectToVisible({caret.x(), caret.y(), caretdrawing::kCaretWidth, caret.height()}, false);
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // A new width wraps the text differently and so changes its height.
    updateContentSize();
}

void TextView::draw(GraphicsContext& context, const Rect&)
{
    const Rect area = textArea();
    const bool editing = isFirstResponder();
    const Range selection = selectedRange();
    if (!hasText()) {
        if (editing && caretblink::isShown(*this)) {
            const Rect caret = caretRect(0);
            caretdrawing::caret(context, *this, caret.x(), caret.y(), caret.height());
        }
        return;
    }
    const auto laid = layout();
    if (editing && selection.length > 0) {
        auto covered = laid->rangeRects(utf16::byteOffset(text(), selection.location), utf16::byteOffset(text(), selection.end()));
        // Layout rectangles start at the text area's corner; drawing needs them in content
        // coordinates.
        for (Rect& rect : covered)
            rect.origin = {area.x() + rect.x(), area.y() + rect.y()};
        caretdrawing::selection(context, *this, covered);
    }
    // Drawn after the selection, which would otherwise cover the letters.
    context.drawText(text(), area, m_style);
    if (editing && selection.length == 0 && caretblink::isShown(*this)) {
        const Rect caret = caretRect(selection.location);
        caretdrawing::caret(context, *this, caret.x(), caret.y(), caret.height());
    }
}

}

#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/CaretBlink.h"
#include "platform/ui/CaretDrawing.h"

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
    m_editing.setText(std::move(text));
    updateContentSize();
    setNeedsDisplay();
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
    updateContentSize();
    // Keep the caret in sight when typing at the end.
    if (m_editing.selectedRange().location == m_editing.length())
        setContentOffset(clampedOffset({contentOffset().x, maximumContentOffset().y}));
    if (auto d = textDelegate())
        d->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextView::updateContentSize()
{
    const double width = std::max(0.0, bounds().width() - m_textInset.left - m_textInset.right);
    const Size text = TextMeasure::size(hasText() ? m_editing.text() : std::string(" "), m_style, width);
    setContentSize({bounds().width(), text.height + m_textInset.top + m_textInset.bottom});
    setNeedsDisplay();
}

void TextView::touchesEnded(const Touch& touch)
{
    if (!becomeFirstResponder())
        ScrollView::touchesEnded(touch);
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    updateContentSize();
}

void TextView::draw(GraphicsContext& context, const Rect&)
{
    const Rect area{m_textInset.left, m_textInset.top, std::max(0.0, bounds().width() - m_textInset.left - m_textInset.right),
                    std::max(0.0, contentSize().height - m_textInset.top - m_textInset.bottom)};
    const bool editing = isFirstResponder();
    const Range selection = selectedRange();
    if (!hasText()) {
        if (editing && caretblink::isShown(*this)) {
            const double x = m_style.alignment == TextAlignment::Center ? area.midX() - caretdrawing::kCaretWidth / 2
                : m_style.alignment == TextAlignment::Right              ? area.maxX() - caretdrawing::kCaretWidth
                                                                         : area.x();
            caretdrawing::caret(context, *this, x, area.y(), m_style.font.lineHeight());
        }
        return;
    }
    const auto layout = TextLayout::make(AttributedText::plain(text()), m_style, area.width(), -1, context.alpha());
    if (editing && selection.length > 0) {
        auto covered = layout->rangeRects(utf16::byteOffset(text(), selection.location), utf16::byteOffset(text(), selection.end()));
        for (Rect& rect : covered)
            rect.origin = {area.x() + rect.x(), area.y() + rect.y()};
        caretdrawing::selection(context, *this, covered);
    }
    context.drawText(text(), area, m_style);
    if (editing && selection.length == 0 && caretblink::isShown(*this)) {
        const Rect caret = layout->caretAt(utf16::byteOffset(text(), selection.location));
        caretdrawing::caret(context, *this, area.x() + caret.x(), area.y() + caret.y(), caret.height());
    }
}

}

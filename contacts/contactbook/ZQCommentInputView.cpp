/*
 * Runs a comment bar whose height follows its text and which hands the text to a delegate on the
 * return key. initWithFrame builds the text view, makes the bar its delegate and starts listening
 * for the keyboard. Each edit then passes through textViewShouldChangeTextInRange, which sends on
 * a lone newline, and textViewDidChange, which resizes the bar and reports the difference from
 * m_oldFrameHeight. Layout fits the text view into the bar and keeps the caret visible.
 */
#include "contacts/contactbook/ZQCommentInputView.h"

#include "contacts/contactbook/Keys.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/Keyboard.h"
#include "kit/ColorHex.h"
#include "kit/TextMeasuring.h"

namespace vq {

namespace {

constexpr double kCommentBarTextInset = 5;
constexpr double kGrowAnimation = 0.1;
// Room left under the caret when the view scrolls to it.
constexpr double kCaretBottomGap = 8;

platform::Font commentBarFont()
{
    return platform::Font::systemFont(ZQCommentInputView::kFontSize);
}

}

ZQCommentInputView::ZQCommentInputView(const platform::Rect& frame)
    : View(frame)
{
}

ZQCommentInputView::~ZQCommentInputView()
{
    // A token of zero means that build never registered an observer, as with a bar made by the
    // constructor alone.
    if (m_keyboardObserver)
        platform::NotificationCenter::defaultCenter().removeObserver(m_keyboardObserver);
}

std::shared_ptr<ZQCommentInputView> ZQCommentInputView::initWithFrame(const platform::Rect& frame)
{
    // The bar must already be owned by a shared_ptr when build runs, because build calls
    // shared_from_this and weak_from_this, which a constructor can't use.
    auto bar = std::make_shared<ZQCommentInputView>(frame);
    bar->build();
    return bar;
}

double ZQCommentInputView::oneLineHeight()
{
    return findHeightForText(std::string(kMeasureSample), platform::Screen::main().size().width, commentBarFont()) + kBarPadding;
}

double ZQCommentInputView::findHeightForText(const std::optional<std::string>& text, double width, const platform::Font& font)
{
    // The vq:: prefix is needed: without it the name would find this member again and the call
    // would recurse without end.
    return vq::findHeightForText(text, width, font);
}

platform::Size ZQCommentInputView::calculateTextWidth(const std::string& text, const platform::Font& font)
{
    return vq::calculateTextWidth(text, font);
}

void ZQCommentInputView::build()
{
    setBackgroundColor(colorWithHexString("fafafa").value_or(platform::Color::white()));
    const auto& textView = getInputTextField();
    textView->setFont(commentBarFont());
    textView->setBorderColor(platform::Color::rgb(215 / 255.0, 215 / 255.0, 215 / 255.0));
    textView->setBorderWidth(0.6);
    textView->setCornerRadius(6);
    textView->setShowsHorizontalScrollIndicator(false);
    textView->setTextAlignment(platform::TextAlignment::Left);
    textView->setReturnKeyType(platform::ui::ReturnKeyType::Done);
    textView->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(
        std::static_pointer_cast<ZQCommentInputView>(shared_from_this())));
    addSubview(textView);
    // This is the starting point for the first height change reported to the delegate.
    m_oldFrameHeight = frame().height();
    // The observer gets a weak reference, so the notification center doesn't keep the bar alive
    // and the destructor can remove the token.
    std::weak_ptr<platform::ui::View> weak = weak_from_this();
    m_keyboardObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        platform::ui::Keyboard::kDidShowNotification, platform::weakAction(weak, &ZQCommentInputView::keyboardDidShow));
}

const std::shared_ptr<platform::ui::TextView>& ZQCommentInputView::getInputTextField()
{
    // Created on first use, so show can be called whether or not the text view exists yet.
    if (!m_inputTextField)
        m_inputTextField = platform::ui::TextView::make();
    return m_inputTextField;
}

void ZQCommentInputView::show()
{
    setHidden(false);
    getInputTextField()->setHidden(false);
    // The keyboard's did-show notification leads back here through keyboardDidShow; the check
    // keeps that second pass from asking for focus again.
    if (!m_inputTextField->isFirstResponder())
        m_inputTextField->becomeFirstResponder();
}

void ZQCommentInputView::becomeFirstResponderForInputTextField()
{
    show();
}

void ZQCommentInputView::resignFirstResponderTextField()
{
    if (m_inputTextField && m_inputTextField->isFirstResponder())
        m_inputTextField->resignFirstResponder();
}

void ZQCommentInputView::keyboardDidShow()
{
    // Another screen's field bringing the keyboard up is none of this bar's business.
    if (!m_inputTextField || !m_inputTextField->isFirstResponder())
        return;
    show();
}

bool ZQCommentInputView::textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::Range, const std::string& replacement)
{
    // Only a replacement that is exactly one newline sends. Pasted text such as "a\nb" goes into
    // the comment like other text.
    if (replacement != "\n")
        return true;
    textView.endEditing(true);
    textView.resignFirstResponder();
    const auto screen = platform::Screen::main().size();
    const double height = oneLineHeight();
    // The bar returns to one line at the bottom edge of the screen before the delegate is told, so
    // the delegate finds it at its resting height.
    setFrame({0, screen.height - height, screen.width, height});
    // The text is copied before the delegate runs and cleared after it, so the comment stays the
    // same whatever the delegate does to the text view.
    const std::string comment = textView.text();
    if (auto delegate = inputViewDelegate())
        delegate->ZQCommentInputViewDidComment(*this, comment);
    textView.setText(std::string());
    // Refusing the change keeps the newline out of the text view that was just cleared.
    return false;
}

void ZQCommentInputView::textViewDidChange(platform::ui::TextView& textView)
{
    const double line = vq::findHeightForText(std::string(kLineSample), frame().width(), commentBarFont());
    const double needed = vq::findHeightForText(textView.text(), textView.frame().width() - 10, commentBarFont());
    // The ratio stands for the number of lines. With a 20-point line, 80 points of text give 4 and
    // a bar of 105 points, while 100 points give 5 and leave the bar at the height it has.
    if (needed / line >= kMaxLines)
        return;
    std::weak_ptr<platform::ui::View> weak = weak_from_this();
    platform::ui::View::animate(kGrowAnimation, [weak, needed] {
        auto self = weak.lock();
        if (!self)
            return;
        auto bar = self->frame();
        // The bottom edge is the fixed point. A bar at y 600 with height 45 ends at 645; if the
        // text needs 40 points the height becomes 65 and y becomes 580.
        const double bottom = bar.maxY();
        bar.size.height = needed + kBarPadding;
        bar.origin.y = bottom - bar.size.height;
        self->setFrame(bar);
        if (auto parent = self->superview())
            parent->layoutSubviews();
    });
    layoutSubviews();
    const double free = textView.bounds().height() - textView.contentSize().height * textView.zoomScale();
    // Spare room is split evenly by a negative offset: a 55-point view with 35 points of content
    // gets -10, which centers the text vertically.
    textView.setContentOffset({0, free > 0 ? -free / 2 : 0});
    const double height = frame().height();
    // The delegate hears only of real changes, as a signed difference: going from 45 to 65 reports
    // 20, and going back reports -20.
    if (height != m_oldFrameHeight) {
        const double change = height - m_oldFrameHeight;
        m_oldFrameHeight = height;
        if (auto delegate = inputViewDelegate())
            delegate->inputViewHeightChanged(change);
    }
}

void ZQCommentInputView::layoutSubviews()
{
    if (!m_inputTextField)
        return;
    const auto size = bounds().size;
    m_inputTextField->setFrame({kCommentBarTextInset, kCommentBarTextInset, std::max(0.0, size.width - 2 * kCommentBarTextInset),
        std::max(0.0, size.height - 2 * kCommentBarTextInset)});
    keepCaretInSight();
}

void ZQCommentInputView::keepCaretInSight()
{
    const auto& textView = m_inputTextField;
    const auto inset = textView->textContainerInset();
    const double width = std::max(0.0, textView->bounds().width() - inset.left - inset.right);
    const std::string text = textView->text();
    // The selection is counted in UTF-16 units, so it is limited by the UTF-16 length and not by
    // the byte count of the string, which is larger for Chinese text.
    const std::size_t caret = std::min(textView->selectedRange().end(), platform::utf16::length(text));
    // The caret's line ends where the text before it ends ("x" stands for the caret itself).
    const std::string before = platform::utf16::substring(text, {0, caret}) + "x";
    platform::TextStyle style;
    style.font = textView->font();
    const double caretBottom = inset.top + platform::TextMeasure::size(before, style, width).height;
    const double visibleBottom = textView->contentOffset().y + textView->bounds().height();
    // For a 50-point view at offset 0 with the caret's bottom at 70, the new offset is 28, which
    // shows the text down to 78.
    if (caretBottom > visibleBottom)
        textView->setContentOffset({0, caretBottom - textView->bounds().height() + kCaretBottomGap});
}

}

/*
 * Builds a reply bar whose field text drives the send button: edits enable or disable it, and a
 * send passes the text to the delegate before the field is cleared.
 */
#include "kit/LLInputToolBar.h"

#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"

namespace vq {

using platform::Rect;
using platform::ui::Control;

std::shared_ptr<LLInputToolBar> LLInputToolBar::inputToolBar()
{
    auto bar = std::make_shared<LLInputToolBar>(Rect{0, 0, platform::Screen::main().size().width, kHeight});
    bar->setBackgroundColor(platform::Color::gray(0.96));
    bar->m_textView = platform::ui::TextField::make();
    bar->m_sendButton = platform::ui::Button::make();
    bar->m_sendButton->setTitle(kSendTitle);
    bar->addSubview(bar->m_textView);
    bar->addSubview(bar->m_sendButton);

    // The bar owns the button and the button keeps its action, so a strong capture would hold the
    // bar alive in a cycle.
    std::weak_ptr<View> weak = bar;
    bar->m_sendButton->addTarget(Control::TouchUpInside, [weak](Control& sender) {
        if (auto self = std::static_pointer_cast<LLInputToolBar>(weak.lock()))
            self->sendClick(&sender);
    });
    bar->m_textView->addTarget(Control::EditingChanged, platform::weakAction(weak, &LLInputToolBar::textViewDidChange));
    // Runs last because it uses the field and the button created above.
    bar->awakeFromNib();
    return bar;
}

void LLInputToolBar::awakeFromNib()
{
    m_textView->setPlaceholder(kPlaceholder);
    m_textView->setFont(platform::Font::systemFont(13));
    textViewDidChange();
}

void LLInputToolBar::sendClick(Control* sender)
{
    auto listener = delegate();
    if (!listener)
        return;
    listener->inputToolBarDidClickSend(*this, sender, m_textView->text());
    if (m_textView->canResignFirstResponder())
        m_textView->resignFirstResponder();
    m_textView->setText("");
    // The direct call disables the button without relying on an edit event from setText.
    textViewDidChange();
}

void LLInputToolBar::textViewDidChange()
{
    m_sendButton->setEnabled(m_textView->hasText());
}

void LLInputToolBar::layoutSubviews()
{
    const Rect b = bounds();
    const double buttonWidth = 60;
    const double fieldHeight = 30;
    const double top = (b.height() - fieldHeight) / 2;
    // At width 320 and height 44 the field spans 8 to 244 and the button 252 to 312, both at y =
    // 7.
    m_textView->setFrame({8, top, std::max(0.0, b.width() - 8 * 3 - buttonWidth), fieldHeight});
    m_sendButton->setFrame({b.width() - 8 - buttonWidth, top, buttonWidth, fieldHeight});
}

}

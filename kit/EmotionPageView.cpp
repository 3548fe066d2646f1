#include "kit/EmotionPageView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "kit/EmotionButton.h"
#include "kit/EmotionKeys.h"
#include "kit/EmotionManager.h"
#include "kit/EmotionNotices.h"
#include "kit/EmotionPopView.h"
#include "kit/ImageNamed.h"

namespace vq {

using platform::ui::Control;

std::shared_ptr<EmotionPageView> EmotionPageView::make(const platform::Rect& frame)
{
    auto page = std::make_shared<EmotionPageView>(frame);
    page->addDeleteBtn();
    return page;
}

EmotionPageView::EmotionPageView(const platform::Rect& frame) : View(frame)
{
}

void EmotionPageView::addDeleteBtn()
{
    std::weak_ptr<EmotionPageView> weak = std::static_pointer_cast<EmotionPageView>(shared_from_this());
    m_deleteButton = platform::ui::Button::make();
    m_deleteButton->setImage(imageWithName(std::string("compose_emotion_delete")));
    m_deleteButton->setImage(imageWithName(std::string("compose_emotion_delete_highlighted")), Control::Highlighted);
    m_deleteButton->addTarget(Control::TouchUpInside, [weak](Control&, unsigned) {
        if (auto self = weak.lock())
            self->deleteClick();
    });
    addSubview(m_deleteButton);
    addGestureRecognizer(platform::ui::LongPressGestureRecognizer::make([weak](platform::ui::GestureRecognizer& press) {
        if (auto self = weak.lock())
            self->longPressPageView(press);
    }));
}

const std::shared_ptr<EmotionPopView>& EmotionPageView::popView()
{
    if (!m_popView)
        m_popView = EmotionPopView::make();
    return m_popView;
}

void EmotionPageView::setEmotions(std::vector<Emotion> emotions)
{
    m_emotions = std::move(emotions);
    std::weak_ptr<EmotionPageView> weak = std::static_pointer_cast<EmotionPageView>(shared_from_this());
    for (const auto& emotion : m_emotions) {
        auto button = EmotionButton::make();
        button->setEmotion(emotion);
        button->addTarget(Control::TouchUpInside, [weak](Control& sender, unsigned) {
            if (auto self = weak.lock())
                self->emotionClick(sender);
        });
        addSubview(button);
        m_buttons.push_back(button);
    }
    setNeedsLayout();
}

void EmotionPageView::layoutSubviews()
{
    const double cellWidth = (bounds().width() - 2 * kMargin) / kColumns;
    const double cellHeight = (bounds().height() - 2 * kMargin) / kRows;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const double x = kMargin + static_cast<double>(i % kColumns) * cellWidth;
        const double y = kMargin + static_cast<double>(i / kColumns) * cellHeight;
        m_buttons[i]->setFrame({x, y, cellWidth, cellHeight});
    }
    m_deleteButton->setFrame({bounds().width() - kMargin - cellWidth, bounds().height() - kMargin - cellHeight, cellWidth, cellHeight});
}

void EmotionPageView::deleteClick()
{
    postEmotionDeleted();
}

void EmotionPageView::emotionClick(platform::ui::View& sender)
{
    auto* button = dynamic_cast<EmotionButton*>(&sender);
    if (!button)
        return;
    const auto& pop = popView();
    pop->showFrom(*button);
    std::weak_ptr<EmotionPopView> shown = pop;
    platform::dispatch::after(kPopSeconds, [shown] {
        if (auto bubble = shown.lock())
            bubble->removeFromSuperview();
    });
    selectEmotion(button->emotion());
}

void EmotionPageView::selectEmotion(const Emotion& emotion)
{
    EmotionManager::addRecentEmotion(emotion);
    postEmotionSelected(emotion);
}

void EmotionPageView::longPressPageView(platform::ui::GestureRecognizer& press)
{
    using State = platform::ui::GestureRecognizer::State;
    if (press.state() != State::Ended && press.state() != State::Cancelled)
        return;
    if (m_popView)
        m_popView->removeFromSuperview();
    if (auto view = emotionButtonWithLocation(press.locationIn(this)))
        emotionClick(*view);
}

std::shared_ptr<platform::ui::View> EmotionPageView::emotionButtonWithLocation(platform::Point point) const
{
    for (const auto& view : subviews()) {
        if (view->frame().contains(point))
            return view;
    }
    return nullptr;
}

}

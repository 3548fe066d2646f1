#include "kit/EmotionPopView.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "kit/EmotionButton.h"
#include "kit/ImageNamed.h"

namespace vq {

std::shared_ptr<EmotionPopView> EmotionPopView::make()
{
    auto view = std::make_shared<EmotionPopView>();
    view->build();
    return view;
}

EmotionPopView::EmotionPopView() : View({0, 0, kWidth, kHeight})
{
}

void EmotionPopView::build()
{
    auto background = platform::ui::ImageView::make(bounds());
    background->setImage(imageWithName(std::string("emoticon_keyboard_magnifier")));
    addSubview(background);
    m_emotionButton = EmotionButton::make({0, 0, kWidth, kWidth});
    background->addSubview(m_emotionButton);
}

void EmotionPopView::showFrom(const EmotionButton& button)
{
    auto window = platform::ui::Application::sharedApplication().keyWindow();
    if (!window)
        return;
    m_emotionButton->setEmotion(button.emotion());
    window->addSubview(shared_from_this());
    const platform::Rect key = button.convertRect(button.bounds(), nullptr);
    setCenter({key.midX(), key.midY() - kHeight / 2});
}

}

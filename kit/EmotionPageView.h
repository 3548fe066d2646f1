#pragma once

#include "platform/ui/View.h"
#include "kit/Emotion.h"

#include <memory>
#include <vector>

namespace platform::ui {
class Button;
class GestureRecognizer;
}

namespace vq {

class EmotionButton;
class EmotionPopView;

// One page of the emotion keyboard: up to 20 emotions in 7 columns and 3 rows, and the delete
// key in the last cell. A tap or a released long press on an emotion chooses it.
class EmotionPageView : public platform::ui::View {
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 3;
    static constexpr double kMargin = 20;
    static constexpr double kPopSeconds = 0.25;

    static std::shared_ptr<EmotionPageView> make(const platform::Rect& frame = {});
    explicit EmotionPageView(const platform::Rect& frame = {});
    std::string className() const override { return "EmotionPageView"; }

    const std::vector<Emotion>& emotions() const { return m_emotions; }
    void setEmotions(std::vector<Emotion> emotions);
    const std::shared_ptr<platform::ui::Button>& deleteButton() const { return m_deleteButton; }
    const std::vector<std::shared_ptr<EmotionButton>>& emotionButtons() const { return m_buttons; }
    const std::shared_ptr<EmotionPopView>& popView();

    void layoutSubviews() override;

    void deleteClick();
    void emotionClick(platform::ui::View& sender);
    // Adds it to the recent list and tells the listeners.
    static void selectEmotion(const Emotion& emotion);
    void longPressPageView(platform::ui::GestureRecognizer& press);

private:
    void addDeleteBtn();
    std::shared_ptr<platform::ui::View> emotionButtonWithLocation(platform::Point point) const;

    std::vector<Emotion> m_emotions;
    std::vector<std::shared_ptr<EmotionButton>> m_buttons;
    std::shared_ptr<platform::ui::Button> m_deleteButton;
    std::shared_ptr<EmotionPopView> m_popView;
};

}

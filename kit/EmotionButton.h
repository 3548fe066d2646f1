#pragma once

#include "platform/ui/Button.h"
#include "kit/Emotion.h"

namespace vq {

// One key of the emotion keyboard: the emotion's picture, or its character as the title.
class EmotionButton : public platform::ui::Button {
public:
    static std::shared_ptr<EmotionButton> make(const platform::Rect& frame = {});
    explicit EmotionButton(const platform::Rect& frame = {});
    std::string className() const override { return "EmotionButton"; }

    const Emotion& emotion() const { return m_emotion; }
    void setEmotion(Emotion emotion);

private:
    Emotion m_emotion;
};

}

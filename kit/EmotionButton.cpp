/*
 * Shows an emotion on a key, preferring its picture when it has both a picture and a character
 * code.
 */
#include "kit/EmotionButton.h"

#include "platform/ui/Label.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

namespace vq {

std::shared_ptr<EmotionButton> EmotionButton::make(const platform::Rect& frame)
{
    return std::make_shared<EmotionButton>(frame);
}

EmotionButton::EmotionButton(const platform::Rect& frame) : Button(frame)
{
    titleLabel()->setFont(platform::Font::systemFont(13));
    setAdjustsImageWhenHighlighted(false);
}

void EmotionButton::setEmotion(Emotion emotion)
{
    m_emotion = std::move(emotion);
    if (m_emotion.isPicture()) {
        setImage(imageWithName(m_emotion.png));
        // A button can be given another emotion later, so each branch clears what the other one
        // may have set.
        setTitle(std::nullopt);
    } else if (m_emotion.isCharacter()) {
        setImage(nullptr);
        setTitle(emojiWithStringCode(*m_emotion.code));
    }
}

}

#pragma once

#include "platform/graphics/DrawingHandles.h"
#include "kit/CustomTextView.h"
#include "kit/Emotion.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// A text view that takes emotions: a character emotion is typed as its character, a picture
// emotion stands in the text as one object replacement character (U+FFFC) drawn as its image.
// fullText() gives the text back with each picture written as its text code.
class EmotionTextView : public CustomTextView {
public:
    static std::shared_ptr<EmotionTextView> make(const platform::Rect& frame = {});
    explicit EmotionTextView(const platform::Rect& frame = {});
    std::string className() const override { return "EmotionTextView"; }

    void insertEmtion(const Emotion& emotion);
    std::string fullText();
    // The picture emotions in text order, one per U+FFFC of the text (none for one typed as such).
    const std::vector<std::optional<Emotion>>& attachments();

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void commitMarkedText(const std::string& text) override;
    void draw(platform::GraphicsContext&, const platform::Rect&) override;

private:
    // Replaces the selection by one picture, the caret after it.
    void insertAttachment(const Emotion& emotion);
    // Follows the text's last change: pictures whose characters went away go with them.
    void sync();
    PangoLayout* layout(double width) const;

    std::vector<std::optional<Emotion>> m_attachments;
    std::string m_lastText;
};

}

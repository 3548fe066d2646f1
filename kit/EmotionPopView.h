#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace vq {

class EmotionButton;

// The magnifier bubble over a tapped emotion key.
class EmotionPopView : public platform::ui::View {
public:
    static constexpr double kWidth = 64;
    static constexpr double kHeight = 91;

    static std::shared_ptr<EmotionPopView> make();
    EmotionPopView();
    std::string className() const override { return "EmotionPopView"; }

    const std::shared_ptr<EmotionButton>& emotionButton() const { return m_emotionButton; }
    // Over the key window, its bottom at the key's vertical middle, centred on the key.
    void showFrom(const EmotionButton& button);

private:
    void build();

    std::shared_ptr<EmotionButton> m_emotionButton;
};

}

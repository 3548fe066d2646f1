#pragma once

namespace vq {

class EmotionTabBar;

// Told which emotion set was touched: 0 recent, 1 default, 2 "Emoji", 3 "浪小花".
class EmotionTabBarDelegate {
public:
    virtual ~EmotionTabBarDelegate() = default;
    virtual void emotionTabBarDidClickBarItem(EmotionTabBar&, int /*buttonType*/) {}
};

}

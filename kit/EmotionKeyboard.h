#pragma once

#include "platform/ui/View.h"
#include "kit/Emotion.h"
#include "kit/EmotionTabBarDelegate.h"

#include <memory>
#include <vector>

namespace vq {

class EmotionListView;
class EmotionTabBar;

// An input panel for choosing emotions: the chosen set in pages above a strip of four sets
// (recent, default, "Emoji", "浪小花"). Choices and deletions are posted as notifications.
class EmotionKeyboard : public platform::ui::View, public EmotionTabBarDelegate {
public:
    static constexpr double kTabBarHeight = 37;

    static std::shared_ptr<EmotionKeyboard> make(const platform::Rect& frame = {});
    explicit EmotionKeyboard(const platform::Rect& frame = {});
    std::string className() const override { return "EmotionKeyboard"; }

    // The fixed sets, from the shared emotion table.
    static std::vector<Emotion> defaultEmotions();
    static std::vector<Emotion> emojiEmotions();
    static std::vector<Emotion> lxhEmotions();

    std::shared_ptr<EmotionTabBar> tabBar() const { return m_tabBar.lock(); }
    std::shared_ptr<EmotionListView> showingListView() const { return m_showingListView.lock(); }

    void emotionTabBarDidClickBarItem(EmotionTabBar&, int buttonType) override;
    void layoutSubviews() override;
    // Tiles the keyboard background.
    void draw(platform::GraphicsContext&, const platform::Rect&) override;

private:
    void setUp();
    std::shared_ptr<EmotionListView> listView(std::shared_ptr<EmotionListView>& slot, std::vector<Emotion> (*fill)());

    std::weak_ptr<EmotionTabBar> m_tabBar;
    std::weak_ptr<EmotionListView> m_showingListView;
    std::shared_ptr<EmotionListView> m_recentListView;
    std::shared_ptr<EmotionListView> m_defaultListView;
    std::shared_ptr<EmotionListView> m_emojiListView;
    std::shared_ptr<EmotionListView> m_lxhListView;
};

}

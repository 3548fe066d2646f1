#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "kit/Emotion.h"

#include <memory>
#include <vector>

namespace platform::ui {
class PageControl;
class ScrollView;
}

namespace vq {

class EmotionPageView;

// One emotion set in pages of 20 that scroll sideways, with a dot per page below.
class EmotionListView : public platform::ui::View, public platform::ui::ScrollViewDelegate {
public:
    static constexpr std::size_t kPageSize = 20;
    static constexpr double kPageControlHeight = 25;

    static std::shared_ptr<EmotionListView> make(const platform::Rect& frame = {});
    explicit EmotionListView(const platform::Rect& frame = {});
    std::string className() const override { return "EmotionListView"; }

    const std::vector<Emotion>& emotions() const { return m_emotions; }
    void setEmotions(std::vector<Emotion> emotions);
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<platform::ui::PageControl>& pageControl() const { return m_pageControl; }
    const std::vector<std::shared_ptr<EmotionPageView>>& pages() const { return m_pages; }

    void layoutSubviews() override;
    void scrollViewDidScroll(platform::ui::ScrollView&) override;

private:
    void setUp();

    std::vector<Emotion> m_emotions;
    std::shared_ptr<platform::ui::ScrollView> m_scrollView;
    std::shared_ptr<platform::ui::PageControl> m_pageControl;
    std::vector<std::shared_ptr<EmotionPageView>> m_pages;
};

}

#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace vq {

// A bar of two buttons under a page, "收藏" and "保存到教学", each half the screen wide. No screen
// of this client shows it.
class DiscoverBtnView : public platform::ui::View {
public:
    static constexpr double kHeight = 50;

    explicit DiscoverBtnView(const platform::Rect& frame = {});
    static std::shared_ptr<DiscoverBtnView> make(const platform::Rect& frame = {});
    std::string className() const override { return "DiscoverBtnView"; }

    std::function<void()> collectionBtnClick;
    std::function<void()> teachingHomeBtnClick;

    const std::shared_ptr<platform::ui::Button>& collectionBtn() const { return m_collectionBtn; }
    const std::shared_ptr<platform::ui::Button>& teachingHomeBtn() const { return m_teachingHomeBtn; }
    const std::shared_ptr<platform::ui::View>& divider() const { return m_divider; }

private:
    std::shared_ptr<platform::ui::Button> m_collectionBtn;
    std::shared_ptr<platform::ui::Button> m_teachingHomeBtn;
    std::shared_ptr<platform::ui::View> m_divider;
};

}

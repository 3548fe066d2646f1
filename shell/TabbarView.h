#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "shell/TabbarViewDelegate.h"

#include <memory>

namespace vq {

// An earlier tab bar drawn from images: four tab buttons on a strip and a raised centre picture
// with a publish button that has no action. Kept with the application; nothing creates it.
class TabbarView : public platform::ui::ImageView {
public:
    static constexpr long kClassNewsTag = 101;
    static constexpr long kMessageTag = 102;
    static constexpr long kFindTag = 103;
    static constexpr long kMeTag = 104;

    explicit TabbarView(const platform::Rect& frame = {});
    static std::shared_ptr<TabbarView> make(const platform::Rect& frame = {});
    std::string className() const override { return "TabbarView"; }

    void setDele(const std::shared_ptr<TabbarViewDelegate>& dele) { m_dele = dele; }
    const std::shared_ptr<platform::ui::ImageView>& mainMenu() const { return m_mainMenu; }
    const std::shared_ptr<platform::ui::ImageView>& centerBigMenu() const { return m_centerBigMenu; }
    const std::shared_ptr<platform::ui::Button>& classNewsButton() const { return m_classNewsButton; }
    const std::shared_ptr<platform::ui::Button>& messageButton() const { return m_messageButton; }
    const std::shared_ptr<platform::ui::Button>& findButton() const { return m_findButton; }
    const std::shared_ptr<platform::ui::Button>& meButton() const { return m_meButton; }
    const std::shared_ptr<platform::ui::Button>& publishButton() const { return m_publishButton; }
    const std::shared_ptr<platform::ui::Button>& currentBtn() const { return m_currentBtn; }

    // Builds the parts on the first pass; later passes keep them.
    void layoutSubviews() override;
    void layoutBtn();
    void btn1Click(const std::shared_ptr<platform::ui::Button>& button);

private:
    std::shared_ptr<platform::ui::Button> makeTabButton(double x, long tag, const char* image, const char* selected);

    std::shared_ptr<platform::ui::ImageView> m_mainMenu;
    std::shared_ptr<platform::ui::ImageView> m_centerBigMenu;
    std::shared_ptr<platform::ui::Button> m_classNewsButton;
    std::shared_ptr<platform::ui::Button> m_messageButton;
    std::shared_ptr<platform::ui::Button> m_findButton;
    std::shared_ptr<platform::ui::Button> m_meButton;
    std::shared_ptr<platform::ui::Button> m_publishButton;
    std::shared_ptr<platform::ui::Button> m_currentBtn;
    std::weak_ptr<TabbarViewDelegate> m_dele;
};

}

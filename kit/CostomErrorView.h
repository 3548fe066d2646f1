#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The full-screen placeholder of a page that failed to load or has nothing to show: picture,
// title, detail line and one green button running the caller's action. Laid out on the main
// screen's width, whatever the view's own frame.
class CostomErrorView : public platform::ui::View {
public:
    CostomErrorView(const platform::Rect& frame, std::string title, std::optional<std::string> detalTitle,
                    std::string btnTitle);
    static std::shared_ptr<CostomErrorView> make(const platform::Rect& frame, std::string title,
                                                 std::optional<std::string> detalTitle, std::string btnTitle);
    std::string className() const override { return "CostomErrorView"; }

    // Replaces the title only.
    void setText(std::string text);

    std::function<void()> loadBtnClick;

    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::ui::Label>& detalTitle() const { return m_detalTitle; }
    const std::shared_ptr<platform::ui::Button>& loadBtn() const { return m_loadBtn; }

    void layoutSubviews() override;

private:
    void loadClick();

    std::shared_ptr<platform::ui::ImageView> m_imageView;
    std::shared_ptr<platform::ui::Label> m_titleLabel;
    std::shared_ptr<platform::ui::Label> m_detalTitle;
    std::shared_ptr<platform::ui::Button> m_loadBtn;
    // An absent detail keeps the button under the (empty) detail line; an empty text moves it up.
    bool m_detailIsEmptyText = false;
};

}

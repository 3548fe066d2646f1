#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace vq {

// The bottom band of an activity row: the sync-to-class-circle switch (code 0, handed over with
// the button) and the finish button (code 2, without a button), both reported to `footerBlock`.
class FamilyActiveFooterView : public platform::ui::View {
public:
    using FooterBlock = std::function<void(long code, platform::ui::Button* button)>;
    static constexpr long kSyncCode = 0;
    static constexpr long kFinishCode = 2;

    static std::shared_ptr<FamilyActiveFooterView> footerView();
    std::string className() const override { return "FamilyActiveFooterView"; }

    const std::shared_ptr<platform::ui::Button>& synClassBtn() const { return m_synClassBtn; }
    const std::shared_ptr<platform::ui::Button>& finishBtn() const { return m_finishBtn; }
    void setFooterBlock(FooterBlock block) { m_footerBlock = std::move(block); }

    void synClassBtn(platform::ui::Button& sender);
    void singleTap();

    void layoutSubviews() override;

private:
    FooterBlock m_footerBlock;
    std::shared_ptr<platform::ui::Button> m_synClassBtn;
    std::shared_ptr<platform::ui::Button> m_finishBtn;
    std::shared_ptr<platform::ui::View> m_line;
};

}

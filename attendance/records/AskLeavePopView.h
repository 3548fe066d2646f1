/*
 * Declares a leave popup and the callback interface through which its choices reach whoever shows
 * it. The view shares ownership of its child controls but refers to the delegate weakly, so an
 * owner that holds the popup and is also its delegate forms no ownership cycle.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"

#include <memory>

namespace vq {

// Receives the leave popup's choices.
class AskLeavePopViewDelegate {
public:
    virtual ~AskLeavePopViewDelegate() = default;
    virtual void cancelbtnClike(platform::ui::Button&) = 0;
    virtual void okBtnClike(platform::ui::Button&) = 0;
    virtual void segClike(long index) = 0;
};

// The one-day leave popup: the day, sick or personal leave, cancel and confirm. 260 x 290.
class AskLeavePopView : public platform::ui::View {
public:
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 290;

    static std::shared_ptr<AskLeavePopView> askLeavePopView();
    static std::shared_ptr<AskLeavePopView> initWithNibname(const std::string& nibName);
    std::string className() const override { return "AskLeavePopView"; }

    // The weak_ptr does not keep the delegate alive: it has to be owned elsewhere for as long as
    // callbacks are wanted, and m_delegate must be locked and tested before use.
    void setAskLeaveDelegate(std::weak_ptr<AskLeavePopViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<platform::ui::View>& askView() const { return m_askView; }
    const std::shared_ptr<platform::ui::Label>& askTimeLabel() const { return m_askTimeLabel; }
    // Typed as a plain View; the control that carries the selectable segments is returned
    // separately by segment().
    const std::shared_ptr<platform::ui::View>& askTypeSeg() const { return m_askTypeSeg; }
    const std::shared_ptr<platform::ui::SegmentedControl>& segment() const { return m_segment; }
    const std::shared_ptr<platform::ui::Button>& cancelBtn() const { return m_cancelBtn; }
    const std::shared_ptr<platform::ui::Button>& OkBtn() const { return m_OkBtn; }

    void cancelBtnClike();
    void okBtnCLike();
    void layoutSubviews() override;

private:
    void build();

    std::shared_ptr<platform::ui::Label> m_titleLabel;
    std::shared_ptr<platform::ui::View> m_askView;
    std::shared_ptr<platform::ui::Label> m_askTimeLabel;
    std::shared_ptr<platform::ui::View> m_askTypeSeg;
    std::shared_ptr<platform::ui::SegmentedControl> m_segment;
    std::shared_ptr<platform::ui::Button> m_cancelBtn;
    std::shared_ptr<platform::ui::Button> m_OkBtn;
    std::weak_ptr<AskLeavePopViewDelegate> m_delegate;
};

}

#pragma once

#include "classcircle/ClassNewsHeadView.h"
#include "classcircle/XGBageView.h"
#include "platform/ui/GestureRecognizer.h"

#include <memory>
#include <string>

namespace vq {

// Hears of a tap on the banner's bubble.
class ClassNewsGeTuiVIewDelegate {
public:
    virtual ~ClassNewsGeTuiVIewDelegate() = default;
    virtual void XGStateViewClike(platform::ui::GestureRecognizer& recognizer) = 0;
};

// The feed's header while interaction messages wait: the same child and cover, taller, with the
// bubble that reports a tap.
class ClassNewsGeTuiVIew : public ClassNewsHeadView {
public:
    static constexpr double kBannerHeight = 240;

    static std::shared_ptr<ClassNewsGeTuiVIew> initWithNibname(const std::string& name);
    std::string className() const override { return "ClassNewsGeTuiVIew"; }

    std::shared_ptr<XGBageView> stateView;
    std::shared_ptr<ClassNewsGeTuiVIewDelegate> myDelegate() const { return m_delegate.lock(); }
    void setMyDelegate(std::weak_ptr<ClassNewsGeTuiVIewDelegate> delegate) { m_delegate = std::move(delegate); }

    void SingleTap(platform::ui::GestureRecognizer& recognizer);
    void layoutSubviews() override;

private:
    std::weak_ptr<ClassNewsGeTuiVIewDelegate> m_delegate;
    std::shared_ptr<platform::ui::TapGestureRecognizer> m_tap;
};

}

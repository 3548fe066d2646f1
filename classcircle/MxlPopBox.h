/*
 * Declares the category pop-up and the interface through which it reports a choice. A tapped
 * button goes through PopClike to the delegate, which tells the categories apart by the k...Tag
 * values.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vq {

// Hears of the category chosen in the pop-up (read by the entry's tag).
class MxlPopClikeDelegate {
public:
    virtual ~MxlPopClikeDelegate() = default;
    // Called on every tap, including one on the entry already chosen.
    virtual void MxlPopClike(platform::ui::Button& entry) = 0;
};

// The feed's category pop-up: five entries tagged 1001 to 1005.
class MxlPopBox : public platform::ui::View {
public:
    static constexpr long kMomentsTag = 1001;
    static constexpr long kNoticesTag = 1002;
    static constexpr long kCoursePlansTag = 1003;
    static constexpr long kMenusTag = 1004;
    static constexpr long kAllTag = 1005;

    // Boxes should be made through this call: a box constructed directly has no entries, and
    // PopClike relies on classNewsBUtton being set.
    static std::shared_ptr<MxlPopBox> initWithNibname(const std::string& name);
    std::string className() const override { return "MxlPopBox"; }

    std::shared_ptr<platform::ui::Button> classNewsBUtton;
    std::shared_ptr<platform::ui::Button> notifyButton;
    std::shared_ptr<platform::ui::Button> teachPlanButton;
    std::shared_ptr<platform::ui::Button> cookButton;
    std::shared_ptr<platform::ui::Button> checkAll;
    // The entry last chosen through PopClike; null until the first tap, as building the box
    // selects none.
    std::shared_ptr<platform::ui::Button> currentBtn;

    std::shared_ptr<MxlPopClikeDelegate> mxlPopDelegate() const { return m_delegate.lock(); }
    // The delegate is held weakly, so its owner must keep it alive; once it is gone, taps change
    // only the selection.
    void setMxlPopDelegate(std::weak_ptr<MxlPopClikeDelegate> delegate) { m_delegate = std::move(delegate); }

    void PopClike(platform::ui::Button& entry);

private:
    void buildEntries();

    std::weak_ptr<MxlPopClikeDelegate> m_delegate;
};

}

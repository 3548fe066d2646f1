#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace vq {

// The two-button switch in the devices home's navigation bar: the brand page or the device
// list. The nib "EquipmentHomeTitleView".
class EquipmentHomeTitleView : public platform::ui::View {
public:
    static constexpr const char* kNibName = "EquipmentHomeTitleView";

    EquipmentHomeTitleView();
    static std::shared_ptr<EquipmentHomeTitleView> make();
    std::string className() const override { return "EquipmentHomeTitleView"; }

    // NO: the brand page; YES: the device list.
    std::function<void(bool showList)> equipmentClickBlock;

    // 0 the brand page, other the device list; runs the matching button's action.
    long defaultType() const { return m_defaultType; }
    void setDefaultType(long type);

    // Each runs only while its button is not selected.
    void equipmentBrandClick(platform::ui::Button& sender);
    void equipmentClick(platform::ui::Button& sender);

    const std::shared_ptr<platform::ui::Button>& equipmentBrandButton() const { return m_equipmentBrandButton; }
    const std::shared_ptr<platform::ui::Button>& equipmentButton() const { return m_equipmentButton; }

    void layoutSubviews() override;

private:
    void choose(platform::ui::Button& chosen, platform::ui::Button& other, bool showList);

    long m_defaultType = 0;
    std::shared_ptr<platform::ui::Button> m_equipmentBrandButton;
    std::shared_ptr<platform::ui::Button> m_equipmentButton;
};

}

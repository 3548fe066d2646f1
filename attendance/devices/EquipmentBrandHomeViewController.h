#pragma once

#include "attendance/devices/EquipmentHomeTitleView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace vq {

// The devices home that the mine page pushes: a switch in the navigation bar and, below it, the
// brand page or the device list, a new child screen at every switch. Always the second screen of
// its navigation stack; the binding and device screens come back to it by that position.
class EquipmentBrandHomeViewController : public platform::ui::ViewController {
public:
    static std::shared_ptr<EquipmentBrandHomeViewController> make();
    std::string className() const override { return "EquipmentBrandHomeViewController"; }

    void viewDidLoad() override;

    // The child shown now (the other is empty).
    std::shared_ptr<platform::ui::ViewController> equipmentBrandVC() const { return m_equipmentBrandVC.lock(); }
    std::shared_ptr<platform::ui::ViewController> equipmentTableVC() const { return m_equipmentTableVC.lock(); }
    const std::shared_ptr<EquipmentHomeTitleView>& titleView() const { return m_titleView; }

private:
    void setupTitleView();
    void showChild(bool showList);
    void dropChild(const std::shared_ptr<platform::ui::ViewController>& child);
    void adoptChild(const std::shared_ptr<platform::ui::ViewController>& child, const platform::Rect& frame);

    std::weak_ptr<platform::ui::ViewController> m_equipmentBrandVC;
    std::weak_ptr<platform::ui::ViewController> m_equipmentTableVC;
    std::shared_ptr<EquipmentHomeTitleView> m_titleView;
};

}

/*
 * Shows one of two child screens under a switch placed in the navigation bar. Loading the view
 * builds the switch, and choosing its default side reports back through the click block into
 * showChild, so the first child arrives without a call of its own. A switch takes out the child of
 * the other side, then creates a new one and adds it, so neither child keeps its state across
 * switches. The fields hold the children weakly; the child list of this controller keeps them
 * alive.
 */
#include "attendance/devices/EquipmentBrandHomeViewController.h"

#include "attendance/devices/EquipmentBrandViewController.h"
#include "attendance/devices/Keys.h"
#include "platform/foundation/WeakAction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenKeys.h"

namespace vq {

std::shared_ptr<EquipmentBrandHomeViewController> EquipmentBrandHomeViewController::make()
{
    return std::make_shared<EquipmentBrandHomeViewController>();
}

void EquipmentBrandHomeViewController::viewDidLoad()
{
    view()->setBackgroundColor(platform::Color::white());
    // The children lay their pages and lists out for the bar themselves.
    setAutomaticallyAdjustsScrollViewInsets(false);
    setupTitleView();
}

void EquipmentBrandHomeViewController::setupTitleView()
{
    m_titleView = platform::ui::ScreenRegistry::shared().load<EquipmentHomeTitleView>(EquipmentHomeTitleView::kNibName);
    if (!m_titleView)
        m_titleView = EquipmentHomeTitleView::make();
    // This controller owns the title view and the title view owns the block, so a strong pointer
    // in the block would close a cycle.
    std::weak_ptr<EquipmentBrandHomeViewController> weak =
        std::static_pointer_cast<EquipmentBrandHomeViewController>(shared_from_this());
    m_titleView->equipmentClickBlock = platform::weakAction(weak, &EquipmentBrandHomeViewController::showChild);
    // Has to follow the block's assignment: type 0 runs the brand button's action, which calls the
    // block with false and brings in the brand page.
    m_titleView->setDefaultType(0);
    navigationItem().setTitleView(m_titleView);
}

void EquipmentBrandHomeViewController::showChild(bool showList)
{
    if (showList) {
        // On the first call the pointer is empty, which dropChild ignores.
        dropChild(m_equipmentBrandVC.lock());
        auto list = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kScreenMyEquipmentTable);
        if (!list)
            return;
        // The list gets the full bounds of the navigation view because it insets its own rows
        // below the bars.
        auto navigation = navigationController();
        const auto frame = navigation ? navigation->view()->bounds() : view()->bounds();
        adoptChild(list, frame);
        m_equipmentTableVC = list;
    } else {
        dropChild(m_equipmentTableVC.lock());
        auto brand = EquipmentBrandViewController::make();
        adoptChild(brand, view()->bounds());
        m_equipmentBrandVC = brand;
    }
}

void EquipmentBrandHomeViewController::dropChild(const std::shared_ptr<platform::ui::ViewController>& child)
{
    if (!child)
        return;
    // Begin and end must enclose the removal, and are sent only while the home itself is shown.
    const bool shown = appearance() == Appearance::Appeared;
    if (shown)
        child->beginAppearanceTransition(false, false);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    if (shown)
        child->endAppearanceTransition();
}

void EquipmentBrandHomeViewController::adoptChild(const std::shared_ptr<platform::ui::ViewController>& child,
    const platform::Rect& frame)
{
    // A child added while the home shows hears its appearance at once; one added before hears it
    // with the home's own.
    const bool shown = appearance() == Appearance::Appeared;
    if (shown)
        child->beginAppearanceTransition(true, false);
    view()->addSubview(child->view());
    addChild(child);
    child->view()->setFrame(frame);
    if (shown)
        child->endAppearanceTransition();
}

}

#pragma once

#include "core/store/MyEquipmentResult.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "kit/CustomImageView.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// One device entry of the device list: a card with the device's round picture, its title and
// whether it is bound (or, for a video monitor, activated). A disabled entry is grey and takes no
// touches. The nib "MyEquipmentTableViewCell".
class MyEquipmentTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "MyEquipmentTableViewCell";

    MyEquipmentTableViewCell();
    // A reused cell of the table, else one from the nib.
    static std::shared_ptr<MyEquipmentTableViewCell> cellWithTableView(platform::ui::TableView& tableView);
    std::string className() const override { return "MyEquipmentTableViewCell"; }

    const std::optional<MyEquipmentResult>& myEquipmentResult() const { return m_myEquipmentResult; }
    void setMyEquipmentResult(const MyEquipmentResult& result);

    const std::shared_ptr<CustomImageView>& equitmentImageView() const { return m_equitmentImageView; }
    const std::shared_ptr<platform::ui::Label>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<platform::ui::Label>& bindingLabel() const { return m_bindingLabel; }

    void layoutSubviews() override;

private:
    std::optional<MyEquipmentResult> m_myEquipmentResult;
    // The cell's card: the table's row less 10 points on each side and at the bottom.
    std::shared_ptr<platform::ui::View> m_card;
    std::shared_ptr<CustomImageView> m_equitmentImageView;
    std::shared_ptr<platform::ui::Label> m_detailLabel;
    std::shared_ptr<platform::ui::Label> m_bindingLabel;
};

}

#pragma once

#include "kit/BadgeButton.h"
#include "kit/CommonItem.h"
#include "kit/CustomImageView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vq {

// A settings row: title, subtitle, a round icon and the accessory its item's kind asks for.
class CommonCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "commonCell";
    static constexpr const char* kResourceBundle = "LLCustomViewWithImage.bundle";

    CommonCell();
    // A reused cell of the table, else a new one.
    static std::shared_ptr<CommonCell> cellWithTableView(platform::ui::TableView& table);
    std::string className() const override { return "CommonCell"; }

    const std::shared_ptr<CommonItem>& item() const { return m_item; }
    void setItem(std::shared_ptr<CommonItem> item);
    // The round view that shows the icon in place of the plain image view.
    const std::shared_ptr<CustomImageView>& iconView() const { return m_iconView; }

    // Accessories, made on first use.
    std::shared_ptr<platform::ui::ImageView> rightArrow();
    std::shared_ptr<platform::ui::Switch> rightSwitch();
    std::shared_ptr<platform::ui::Label> rightLabel();
    std::shared_ptr<platform::ui::ImageView> rightCheck();
    std::shared_ptr<BadgeButton> rightBadge();

    void layoutSubviews() override;

private:
    void setupRightView();
    void rightSwitchClick();

    std::shared_ptr<CommonItem> m_item;
    std::shared_ptr<CustomImageView> m_iconView;
    std::shared_ptr<platform::ui::ImageView> m_rightArrow;
    std::shared_ptr<platform::ui::Switch> m_rightSwitch;
    std::shared_ptr<platform::ui::Label> m_rightLabel;
    std::shared_ptr<platform::ui::ImageView> m_rightCheck;
    std::shared_ptr<BadgeButton> m_rightBadge;
};

}

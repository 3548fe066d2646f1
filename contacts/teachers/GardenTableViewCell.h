#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vq {

// The contacts tab's first row: the kindergarten's customer-service hotline, framed by a
// "#dcdcdc" border.
class GardenTableViewCell : public platform::ui::TableViewCell {
public:
    explicit GardenTableViewCell(std::string reuseIdentifier);
    static std::shared_ptr<GardenTableViewCell> initWithNibname(const std::string& name);
    std::string className() const override { return "GardenTableViewCell"; }

    // Whether the table's line under this row shows; decided for each row anew.
    void setSeparatorShown(bool shown);

    void layoutSubviews() override;

private:
    void awakeFromNib();

    bool m_separatorShown = true;
    std::shared_ptr<platform::ui::ImageView> m_iconView;
    std::shared_ptr<platform::ui::Label> m_titleLabel;
    std::shared_ptr<platform::ui::Label> m_detailLabel;
};

}

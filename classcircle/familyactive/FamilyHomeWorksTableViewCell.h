/*
 * Declares a table cell that shows one homework and reports its deletion through a block. Cells
 * come from cellWithTableView, which also creates the subviews; after that the owner sets a layout
 * record and a delete block.
 */
#pragma once

#include "classcircle/familyactive/FamilyActivePhotosView.h"
#include "classcircle/familyactive/FamilyHomeWorkFrame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "kit/CustomImageView.h"

#include <functional>
#include <memory>

namespace vq {

// One homework of the detail screen: the family's avatar, "<name>的家庭" with "已完成", the
// relative time with the delete button, and the photo grid, placed by the row's layout record.
class FamilyHomeWorksTableViewCell : public platform::ui::TableViewCell {
public:
    using DeleteBlock = std::function<void(const Homework& homework)>;

    explicit FamilyHomeWorksTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<FamilyHomeWorksTableViewCell> cellWithTableView(platform::ui::TableView& table);
    std::string className() const override { return "FamilyHomeWorksTableViewCell"; }

    // Refers to the cell's own copy, so its contents change when the cell is given its next
    // record.
    const FamilyHomeWorkFrame& homeWorkFrame() const { return m_frame; }
    void setHomeWorkFrame(const FamilyHomeWorkFrame& frame);
    // Setting a new layout record leaves the block as it is, so a reused cell keeps the previous
    // one until this is called again.
    void setDeleteBlock(DeleteBlock block) { m_deleteBlock = std::move(block); }
    void deleteBtn();

    // This and the other view accessors return null pointers on a cell made directly with the
    // constructor, because setupView is what fills them.
    const std::shared_ptr<CustomImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::ui::Label>& familyLabel() const { return m_familyLabel; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::ui::Label>& finishLabel() const { return m_finishLabel; }
    const std::shared_ptr<platform::ui::Button>& deleteBut() const { return m_deleteBut; }
    const std::shared_ptr<FamilyActivePhotosView>& photosView() const { return m_photosView; }

private:
    void setupView();

    // Holds the homework that deleteBtn passes on, besides the rectangles.
    FamilyHomeWorkFrame m_frame;
    DeleteBlock m_deleteBlock;
    std::shared_ptr<CustomImageView> m_iconView;
    std::shared_ptr<platform::ui::Label> m_nameLabel;
    std::shared_ptr<platform::ui::Label> m_familyLabel;
    std::shared_ptr<platform::ui::Label> m_timeLabel;
    std::shared_ptr<platform::ui::Label> m_finishLabel;
    std::shared_ptr<platform::ui::Button> m_deleteBut;
    std::shared_ptr<FamilyActivePhotosView> m_photosView;
};

}

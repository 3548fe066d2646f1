/*
 * Builds the subviews of a homework row once and refills them whenever a layout record is set. The
 * record brings both the rectangles and the homework, so the cell measures nothing itself. A tap
 * on the delete button goes through deleteBtn to the block, with the homework of the record held
 * at that moment.
 */
#include "classcircle/familyactive/FamilyHomeWorksTableViewCell.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "core/net/ImageServerAddress.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ImageNamed.h"

namespace vq {

FamilyHomeWorksTableViewCell::FamilyHomeWorksTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Subtitle, reuseIdentifier)
{
}

std::shared_ptr<FamilyHomeWorksTableViewCell> FamilyHomeWorksTableViewCell::cellWithTableView(platform::ui::TableView& table)
{
    // The cast gives null both when nothing can be reused and when the queued cell is of another
    // class; either way a new cell is built below.
    if (auto cell = std::dynamic_pointer_cast<FamilyHomeWorksTableViewCell>(table.dequeueReusableCell(kCellHomeWorks)))
        return cell;
    auto cell = std::make_shared<FamilyHomeWorksTableViewCell>(kCellHomeWorks);
    cell->setBackgroundColor(platform::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    // Called after make_shared and not from the constructor, because shared_from_this needs an
    // owning pointer to exist already.
    cell->setupView();
    return cell;
}

void FamilyHomeWorksTableViewCell::setupView()
{
    m_iconView = CustomImageView::make();
    m_nameLabel = vq::familyLabel(15, kColorTitle);
    m_familyLabel = vq::familyLabel(15, kColorTitle, kTextFamilySuffix);
    m_finishLabel = vq::familyLabel(15, kColorTitle, kFamilyTextDone);
    m_timeLabel = vq::familyLabel(15, kColorTitle);
    m_deleteBut = platform::ui::Button::make();
    m_deleteBut->setTitle(std::string(kFamilyTextDelete));
    m_deleteBut->setTitleColor(familyColor(kFamilyColorGreen));
    m_deleteBut->titleLabel()->setFont(platform::Font::systemFont(15));
    // The cell owns the button and the button owns this handler, so a strong pointer here would
    // form a cycle and the cell would not be released.
    std::weak_ptr<FamilyHomeWorksTableViewCell> weak = std::static_pointer_cast<FamilyHomeWorksTableViewCell>(shared_from_this());
    m_deleteBut->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->deleteBtn();
    });
    m_photosView = FamilyActivePhotosView::make();
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_iconView, m_nameLabel, m_familyLabel,
             m_finishLabel, m_timeLabel, m_deleteBut, m_photosView})
        contentView()->addSubview(part);
}

void FamilyHomeWorksTableViewCell::setHomeWorkFrame(const FamilyHomeWorkFrame& frame)
{
    // Copied first: the homework reference below points into the cell's own copy, which deleteBtn
    // also reads long after this call.
    m_frame = frame;
    const auto& homework = m_frame.homeworkModel();
    // Every homework shows the current child's avatar; the name's tile stands in until it loads.
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    const auto avatar = child ? child->user_avatar.value_or("") : std::string();
    platform::ui::setImageWithURL(m_iconView, imageDownloadAddress(avatar),
        imageWithName(homework.user_display_name.value_or("")));
    m_iconView->setFrame(m_frame.iconViewFrame);
    m_nameLabel->setText(homework.user_display_name.value_or(""));
    m_nameLabel->setFrame(m_frame.nameLableFrame);
    m_familyLabel->setFrame(m_frame.familyLableFrame);
    m_finishLabel->setFrame(m_frame.finishLabelF);
    m_timeLabel->setText(m_frame.timeText());
    m_timeLabel->setFrame(m_frame.timeLableFrame);
    m_deleteBut->setFrame(m_frame.deleteButF);
    const bool hasPhotos = homework.images && !homework.images->empty();
    // Set both ways, since a reused cell may come from a row with photos or from one without. The
    // old photos and frame may stay while the grid is hidden.
    m_photosView->setHidden(!hasPhotos);
    if (hasPhotos) {
        m_photosView->setPhotos(std::vector<FamilyActivePhotosView::Photo>(homework.images->begin(), homework.images->end()));
        m_photosView->setFrame(m_frame.photosViewFrame);
    }
}

void FamilyHomeWorksTableViewCell::deleteBtn()
{
    // Without a block the tap does nothing.
    if (m_deleteBlock)
        m_deleteBlock(m_frame.homeworkModel());
}

}

/*
 * Lays out the interface of a reusable list row for one activity entry. The list controller
 * obtains a row from cellWithTableView, gives it a layout record through setFamilyActiveFrame,
 * then sets the course-link block and the footer's block. It repeats those steps for each row it
 * fills, because a reused row would otherwise still answer for its former entry.
 */
#pragma once

#include "classcircle/familyactive/FamilyActiveFooterView.h"
#include "classcircle/familyactive/FamilyActiveFrame.h"
#include "classcircle/familyactive/FamilyActiveHeaderView.h"
#include "classcircle/familyactive/FamilyActivityText.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

namespace vq {

// An activity row of the family-activity list: the date and badge band, the activity's text with
// its course link, and the hand-in band, placed by the row's layout record. It only shows its
// entry and passes taps on through its callbacks.
class FamilyActiveTableViewCell : public platform::ui::TableViewCell {
public:
    using LinkBlock = std::function<void(const FamilyActiveCourse& course)>;

    explicit FamilyActiveTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<FamilyActiveTableViewCell> cellWithTableView(platform::ui::TableView& table);
    std::string className() const override { return "FamilyActiveTableViewCell"; }

    const FamilyActiveFrame& familyActiveFrame() const { return m_frame; }
    // The record carries both the entry and its frames, so handing over a new one is how a reused
    // row changes entry.
    void setFamilyActiveFrame(const FamilyActiveFrame& frame);
    // Replaces the former block; the controller sets it afresh each time it fills a row.
    void setFamilyActiveLinkBlock(LinkBlock block) { m_linkBlock = std::move(block); }
    void courseBtnClick();

    // The controller reaches the sync switch and sets the hand-in block through footerView, so the
    // row itself has no members for them.
    const std::shared_ptr<FamilyActiveHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<FamilyActiveFooterView>& footerView() const { return m_footerView; }
    const std::shared_ptr<platform::ui::Label>& contentLabel() const { return m_text.contentLabel; }
    const std::shared_ptr<platform::ui::Label>& courseLabel() const { return m_text.courseLabel; }
    const std::shared_ptr<platform::ui::Button>& courseBtn() const { return m_text.courseBtn; }
    const std::shared_ptr<platform::ui::View>& backGroundView() const { return m_backGroundView; }
    const std::shared_ptr<platform::ui::View>& middleView() const { return m_middleView; }

private:
    void setupHeader();
    void setupContent();
    void setupFooter();

    // Held by value, not as a reference into the controller's list, which is rebuilt on refresh.
    FamilyActiveFrame m_frame;
    LinkBlock m_linkBlock;
    std::shared_ptr<platform::ui::ImageView> m_typeImageView;
    std::shared_ptr<FamilyActiveHeaderView> m_headerView;
    FamilyActivityText m_text;
    std::shared_ptr<platform::ui::View> m_backGroundView;
    std::shared_ptr<platform::ui::View> m_middleView;
    std::shared_ptr<FamilyActiveFooterView> m_footerView;
};

}

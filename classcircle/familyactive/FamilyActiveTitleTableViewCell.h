/*
 * Declares the row that heads an activity's detail screen. One layout record supplies both the
 * entry and the frames, so a single call to setFamilyDetailFrame brings the whole row up to date.
 */
#pragma once

#include "classcircle/familyactive/FamilyActivityText.h"
#include "classcircle/familyactive/FamilyDetailFrame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

namespace vq {

// The detail screen's title row: "本期活动", the activity's text, the course link and the grey
// band that closes the block, placed by the row's layout record.
class FamilyActiveTitleTableViewCell : public platform::ui::TableViewCell {
public:
    using LinkBlock = std::function<void(const FamilyActiveModel& record)>;

    explicit FamilyActiveTitleTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<FamilyActiveTitleTableViewCell> cellWithTableView(platform::ui::TableView& table);
    std::string className() const override { return "FamilyActiveTitleTableViewCell"; }

    const FamilyDetailFrame& familyDetailFrame() const { return m_frame; }
    void setFamilyDetailFrame(const FamilyDetailFrame& frame);
    // The block receives the whole activity record, unlike the list row's, which receives the
    // course itself. It may be left unset; taps are then ignored.
    void setActiveLinkBlock(LinkBlock block) { m_linkBlock = std::move(block); }
    void courseBtnClick();

    const std::shared_ptr<platform::ui::Label>& contentLabel() const { return m_text.contentLabel; }
    const std::shared_ptr<platform::ui::Label>& courseLabel() const { return m_text.courseLabel; }
    const std::shared_ptr<platform::ui::Button>& courseBtn() const { return m_text.courseBtn; }
    const std::shared_ptr<platform::ui::View>& bgView() const { return m_bgView; }

private:
    void setupView();

    // The row's own copy, which courseBtnClick reads at the time of the tap.
    FamilyDetailFrame m_frame;
    LinkBlock m_linkBlock;
    // Holds null parts until setupView assigns it, so the row must come from cellWithTableView
    // before a frame is set.
    FamilyActivityText m_text;
    std::shared_ptr<platform::ui::View> m_bgView;
};

}

#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vq {

// A row of the family-activity list inside a rounded, bordered card: the course row (a course
// on its own: its first course's title and the date it was made) and, with `plain`, the row of
// an entry of a type this client does not know, which shows that and its date.
class FamilySourceTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr double kRowHeight = 160;

    explicit FamilySourceTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<FamilySourceTableViewCell> cellWithTableView(platform::ui::TableView& table);
    static std::shared_ptr<FamilySourceTableViewCell> plainCellWithTableView(platform::ui::TableView& table);
    std::string className() const override { return "FamilySourceTableViewCell"; }

    const FamilyActiveModel& model() const { return m_model; }
    void setModel(FamilyActiveModel model);

    const std::shared_ptr<platform::ui::Label>& courseLabel() const { return m_courseLabel; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::ui::View>& backGroundView() const { return m_backGroundView; }

    void layoutSubviews() override;

private:
    static std::shared_ptr<FamilySourceTableViewCell> dequeue(platform::ui::TableView& table, const char* identifier);
    void awakeFromNib();
    bool isPlain() const;

    FamilyActiveModel m_model;
    std::shared_ptr<platform::ui::View> m_backGroundView;
    std::shared_ptr<platform::ui::Label> m_kindLabel;
    std::shared_ptr<platform::ui::ImageView> m_linkImage;
    std::shared_ptr<platform::ui::Label> m_courseLabel;
    std::shared_ptr<platform::ui::Label> m_timeLabel;
};

}

#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>

namespace vq {

// The detail screen's hand-in row (45 points): the sync-to-class-circle switch (tag 0) and the
// finish button (tag 1), both reported with their tag and the button.
class FinishingTableViewCell : public platform::ui::TableViewCell {
public:
    using ClickBlock = std::function<void(long code, platform::ui::Button& button)>;
    static constexpr long kSyncTag = 0;
    static constexpr long kFinishTag = 1;
    static constexpr double kRowHeight = 45;

    explicit FinishingTableViewCell(const std::string& reuseIdentifier);
    static std::shared_ptr<FinishingTableViewCell> cellWithTableView(platform::ui::TableView& table);
    std::string className() const override { return "FinishingTableViewCell"; }

    // Sets the finish button's title only; keeps nothing.
    void setModel(const FamilyActiveModel& record);
    void setFinishTableViewBtnClick(ClickBlock block) { m_click = std::move(block); }

    const std::shared_ptr<platform::ui::Button>& synClassBtn() const { return m_synClassBtn; }
    const std::shared_ptr<platform::ui::Button>& finishBtn() const { return m_finishBtn; }

    void layoutSubviews() override;

private:
    void awakeFromNib();
    void buttonClick(platform::ui::Button& sender);

    ClickBlock m_click;
    std::shared_ptr<platform::ui::Button> m_synClassBtn;
    std::shared_ptr<platform::ui::Button> m_finishBtn;
    std::shared_ptr<platform::ui::View> m_line;
};

}

#pragma once

#include "contacts/contactbook/HomeContactModels.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PieChartView.h"
#include "platform/ui/TableViewCell.h"
#include "kit/CustomImageView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The contact book's first row: the child's avatar, a ring of the five behaviour categories
// sized by their counts, and the five category tags with their counts. Entries are read by
// position; a category the summary has no entry for shows its own name, 0 and no slice.
class HomeContactFirstTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr int kCategoryCount = 5;
    static constexpr long kTagLabelBase = 100;
    static constexpr double kRowHeight = 420;
    static constexpr const char* kEmptyColor = "#e9e9e9";

    explicit HomeContactFirstTableViewCell(std::string reuseIdentifier);
    static std::shared_ptr<HomeContactFirstTableViewCell> initWithNibname(const std::string& name);
    std::string className() const override { return "HomeContactFirstTableViewCell"; }

    static const std::vector<std::string>& tagTextArr();
    static const std::vector<std::string>& colorArr();

    const std::optional<HomeContactScoreModel>& homeContactScore() const { return m_homeContactScore; }
    void setHomeContactScore(const std::optional<HomeContactScoreModel>& score);
    void selectionBtnClick() {}

    const std::shared_ptr<platform::ui::PieChartView>& chart() const { return m_chart; }
    const std::shared_ptr<CustomImageView>& iconImageView() const { return m_iconImageView; }
    // The count label of category i (view tag 100 + i).
    std::shared_ptr<platform::ui::Label> tagLabel(int index);

    void layoutSubviews() override;

private:
    void awakeFromNib();
    void layoutTags();
    static std::vector<platform::ui::PieChartView::Slice> greySlices();

    std::optional<HomeContactScoreModel> m_homeContactScore;
    std::vector<Tagmodel> m_TagmodelArr;
    std::shared_ptr<platform::ui::View> m_pieView;
    std::shared_ptr<platform::ui::View> m_bigTagView;
    std::shared_ptr<CustomImageView> m_iconImageView;
    std::shared_ptr<platform::ui::Label> m_name;
    std::shared_ptr<platform::ui::Label> m_nameLabel;
    std::shared_ptr<platform::ui::Button> m_selectionBtn;
    std::shared_ptr<platform::ui::PieChartView> m_chart;
};

}

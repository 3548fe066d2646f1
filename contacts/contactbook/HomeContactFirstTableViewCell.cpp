/*
 * Builds the summary row in code and fills it once a score is set. Cells must come from
 * `initWithNibname`: the constructor alone creates no subviews, yet layout and
 * `setHomeContactScore` use them unchecked. The five categories are tied together by position, so
 * index i means the same category in the names, the colours, `m_TagmodelArr`, the score's entries
 * and the label tags. Tag views are placed once from the screen's width, the rest at each layout
 * pass from the cell's own.
 */
#include "contacts/contactbook/HomeContactFirstTableViewCell.h"

#include "contacts/contactbook/ImageAddress.h"
#include "contacts/contactbook/Keys.h"
#include "contacts/contactbook/SummaryViews.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"
#include "kit/QXWebCache.h"

namespace vq {

namespace {

constexpr double kSummaryCellHeight = 450;
constexpr double kTagWidth = 100;
constexpr double kTagHeight = 35;
constexpr double kTagLineStep = 53;
constexpr double kChartSide = 150;
constexpr double kAvatarSide = 56;
constexpr double kSwatchSide = 14;
constexpr double kTagTextHeight = 18;
constexpr const char* kSummaryCaption = "行为发展概况";

// A text that is no colour falls back to a light grey, so a bad value never stops the drawing.
platform::Color summaryColor(const std::string& hex)
{
    return colorWithHexString(hex).value_or(platform::Color::gray(0.9));
}

std::optional<ChildInfoModel> summaryChild()
{
    return ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
}

}

HomeContactFirstTableViewCell::HomeContactFirstTableViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
{
}

// Setup runs as a second step after construction, and `name` serves as the reuse identifier.
std::shared_ptr<HomeContactFirstTableViewCell> HomeContactFirstTableViewCell::initWithNibname(const std::string& name)
{
    auto cell = std::make_shared<HomeContactFirstTableViewCell>(name);
    cell->awakeFromNib();
    return cell;
}

// Runs parallel to `colorArr`. Both need `kCategoryCount` entries, because setup indexes them up
// to that number without a bounds check.
const std::vector<std::string>& HomeContactFirstTableViewCell::tagTextArr()
{
    static const std::vector<std::string> names = {"能力", "习惯", "性格", "健康", "改善"};
    return names;
}

const std::vector<std::string>& HomeContactFirstTableViewCell::colorArr()
{
    static const std::vector<std::string> colours = {"#48c7ae", "#6ec96a", "#c1dc0e", "#99dc58", "#ff8f6d"};
    return colours;
}

// Five slices of equal value 1, which draw an evenly divided grey ring.
std::vector<platform::ui::PieChartView::Slice> HomeContactFirstTableViewCell::greySlices()
{
    return std::vector<platform::ui::PieChartView::Slice>(kCategoryCount, {std::string(), 1, summaryColor(kEmptyColor)});
}

void HomeContactFirstTableViewCell::awakeFromNib()
{
    setBackgroundColor(platform::Color::white());
    m_pieView = platform::ui::View::make();
    m_bigTagView = platform::ui::View::make();
    m_iconImageView = CustomImageView::make();
    m_name = platform::ui::Label::make(std::string(), platform::Font::systemFont(15));
    m_nameLabel = platform::ui::Label::make(kSummaryCaption, platform::Font::systemFont(14));
    m_nameLabel->setTextColor(summaryColor("#999999"));
    m_nameLabel->setTextAlignment(platform::TextAlignment::Center);
    m_selectionBtn = platform::ui::Button::make();
    // The casts give the braced list one element type, without which the loop would not compile.
    for (const std::shared_ptr<platform::ui::View>& part :
         {m_pieView, m_bigTagView, std::shared_ptr<platform::ui::View>(m_iconImageView),
             std::shared_ptr<platform::ui::View>(m_name), std::shared_ptr<platform::ui::View>(m_nameLabel),
             std::shared_ptr<platform::ui::View>(m_selectionBtn)})
        contentView()->addSubview(part);

    m_name->setText(std::string());
    const auto child = summaryChild();
    const auto childName = child ? child->user_display_name : std::nullopt;
    // The picture made from the name is shown until a score arrives and the avatar's address is
    // set.
    m_iconImageView->setImage(imageWithName(childName));

    for (int i = 0; i < kCategoryCount; ++i)
        m_TagmodelArr.push_back(Tagmodel::initWithColor(colorArr()[std::size_t(i)], tagTextArr()[std::size_t(i)], "0"));
    // Needs `m_TagmodelArr` filled and `m_bigTagView` created, since it makes one tag view for
    // each entry.
    layoutTags();
    setFrame({0, 0, platform::Screen::main().size().width, kSummaryCellHeight});

    if (!m_chart) {
        m_chart = platform::ui::PieChartView::make({0, 0, kChartSide, kChartSide});
        m_chart->setHoleRadiusRatio(0.3);
        m_chart->setShowsLabels(false);
        m_chart->setUserInteractionEnabled(false);
        m_pieView->addSubview(m_chart);
    }
    // Without a network the grey ring is shown at once; otherwise the chart gets its first slices
    // with the score.
    if (!networkIsReachable())
        m_chart->setSlices(greySlices(), true);
}

void HomeContactFirstTableViewCell::layoutTags()
{
    const double width = platform::Screen::main().size().width;
    // Three tags to a line with four equal gaps. On a width of 375 the margin is (375 - 300) / 4 =
    // 18.75, so the columns start at 18.75, 137.5 and 256.25; tag 4 lands in the second column of
    // the second line, at y 53.
    const double margin = (width - 3 * kTagWidth) / 4;
    for (int i = 0; i < int(m_TagmodelArr.size()); ++i) {
        const auto& tag = m_TagmodelArr[std::size_t(i)];
        auto view = TagView::tagView();
        view->setFrame({margin + (margin + kTagWidth) * (i % 3), kTagLineStep * (i / 3), kTagWidth, kTagHeight});
        const auto colour = summaryColor(tag.color.value_or(kEmptyColor));
        // Centred in the tag's width: 43 + 14 + 43 = 100.
        auto swatch = platform::ui::Label::make(platform::Rect{43, 0, kSwatchSide, kSwatchSide});
        swatch->setBackgroundColor(colour);
        // Taller than the 13-point font itself, so the text is not cut.
        auto text = platform::ui::Label::make(platform::Rect{0, 20, kTagWidth, kTagTextHeight});
        text->setTextAlignment(platform::TextAlignment::Center);
        text->setFont(platform::Font::systemFont(13));
        text->setTextColor(colour);
        // `tagLabel` finds the label again by this number, 100 to 104 for the five categories.
        text->setTag(kTagLabelBase + i);
        text->setText(tag.tagText.value_or("") + "0" + kTagCountSuffix);
        view->addSubview(swatch);
        view->addSubview(text);
        m_bigTagView->addSubview(view);
    }
}

// Null when no view has the tag or it is not a label, so callers test the result.
std::shared_ptr<platform::ui::Label> HomeContactFirstTableViewCell::tagLabel(int index)
{
    return std::dynamic_pointer_cast<platform::ui::Label>(contentView()->viewWithTag(kTagLabelBase + index));
}

void HomeContactFirstTableViewCell::setHomeContactScore(const std::optional<HomeContactScoreModel>& score)
{
    // The score is kept even when it is missing or has no tags, but the views then go on showing
    // what they showed before.
    m_homeContactScore = score;
    if (!score || score->tags.empty())
        return;
    std::vector<platform::ui::PieChartView::Slice> grey;
    std::vector<platform::ui::PieChartView::Slice> coloured;
    for (std::size_t i = 0; i < m_TagmodelArr.size(); ++i) {
        // A summary shorter than five leaves the remaining categories at 0, without a slice.
        const Tagmodel entry = i < score->tags.size() ? score->tags[i] : Tagmodel{};
        const std::string& name = tagTextArr()[i];
        if (auto label = tagLabel(int(i))) {
            const bool named = entry.tagText && !entry.tagText->empty();
            label->setText(named ? *entry.tagText + entry.count.value_or("") + kTagCountSuffix
                                 : name + "0" + kTagCountSuffix);
        }
        // Counts below 1, missing ones included, go to the grey list; the others take the colour
        // of their position, so a category keeps its colour when its neighbours have no slice.
        const auto value = platform::Value(entry.count.value_or("")).asInt();
        if (value < 1)
            grey.push_back({std::string(), 1, summaryColor(kEmptyColor)});
        else
            coloured.push_back({std::string(), double(value), summaryColor(colorArr()[i])});
    }
    // Grey is used only if all categories are below 1. Counts of 3, 0, 2, 0 and 1 give three
    // coloured slices of a half, a third and a sixth of the ring, and the two grey ones are
    // dropped.
    m_chart->setSlices(grey.size() == m_TagmodelArr.size() ? grey : coloured, true);

    // Asked for anew at each score, so the avatar follows the child selected now, not the one at
    // setup. The picture made from the name is handed along as the fallback.
    const auto child = summaryChild();
    setImageURLStr(m_iconImageView, imageServerAddress(child ? child->user_avatar : std::nullopt),
        imageWithName(child ? child->user_display_name : std::nullopt));
}

void HomeContactFirstTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    separatorView()->setHidden(true);
    const double width = bounds().width();
    m_iconImageView->setFrame({(width - kAvatarSide) / 2, 20, kAvatarSide, kAvatarSide});
    // An empty frame: the name label, like the selection button below, takes up no room in the
    // row.
    m_name->setFrame({15, 20, 0, 0});
    // The lower bound keeps the width from going negative while the cell is narrower than its two
    // 15-point margins.
    m_nameLabel->setFrame({15, 84, std::max(0.0, width - 30), 20});
    m_pieView->setFrame({(width - kChartSide) / 2, 112, kChartSide, kChartSide});
    m_selectionBtn->setFrame({0, 0, 0, 0});
    // From top to bottom the avatar ends at 76, the caption at 104, the ring at 262 and the two
    // tag lines at 290 + 53 + 35 = 378, which fits into `kRowHeight`.
    m_bigTagView->setFrame({0, 290, width, kTagLineStep + kTagHeight});
}

}

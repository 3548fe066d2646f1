/*
 * Builds and lays out a fixed table row: an icon at the left, with a title above a detail line
 * beside it. The factory constructs the cell and then runs the one-time setup that creates the
 * three subviews, which layout uses without checking, so cells should come from the factory.
 * Layout works from the cell's current size and also applies the separator flag, so changing the
 * flag asks for a new layout pass.
 */
#include "contacts/teachers/GardenTableViewCell.h"

#include "contacts/teachers/Keys.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

constexpr double kGardenIconSide = 36;
constexpr double kGardenInset = 15;

}

GardenTableViewCell::GardenTableViewCell(std::string reuseIdentifier)
    : TableViewCell(Style::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<GardenTableViewCell> GardenTableViewCell::initWithNibname(const std::string& name)
{
    auto cell = std::make_shared<GardenTableViewCell>(name);
    cell->awakeFromNib();
    return cell;
}

void GardenTableViewCell::awakeFromNib()
{
    setBorderWidth(1);
    setBorderColor(colorWithHexString("#dcdcdc").value_or(platform::Color::gray(0.86)));
    setBackgroundColor(platform::Color::white());
    m_iconView = platform::ui::ImageView::make(imageWithName(std::string(kImageCustomerService)));
    m_titleLabel = platform::ui::Label::make(kCustomerServiceTitle, platform::Font::systemFont(16));
    m_titleLabel->setTextColor(colorWithHexString("#333333").value_or(platform::Color::black()));
    m_detailLabel = platform::ui::Label::make(kCustomerServiceDetail, platform::Font::systemFont(13));
    m_detailLabel->setTextColor(colorWithHexString("#999999").value_or(platform::Color::gray(0.6)));
    contentView()->addSubview(m_iconView);
    contentView()->addSubview(m_titleLabel);
    contentView()->addSubview(m_detailLabel);
}

void GardenTableViewCell::setSeparatorShown(bool shown)
{
    m_separatorShown = shown;
    setNeedsLayout();
}

void GardenTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Comes after the base layout so that hiding has the last word; when the flag is true the line
    // is left as the base class has it.
    if (!m_separatorShown)
        separatorView()->setHidden(true);
    const auto size = contentView()->bounds().size;
    m_iconView->setFrame({kGardenInset, (size.height - kGardenIconSide) / 2, kGardenIconSide, kGardenIconSide});
    const double textX = kGardenInset * 2 + kGardenIconSide;
    const double textWidth = size.width - textX - kGardenInset;
    // Both labels hang from the vertical middle: in a content view 60 high the title spans 9 to 29
    // and the detail 33 to 50.
    m_titleLabel->setFrame({textX, size.height / 2 - 21, textWidth, 20});
    m_detailLabel->setFrame({textX, size.height / 2 + 3, textWidth, 17});
}

}

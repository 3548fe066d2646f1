/*
 * Builds and lays out one cell of the mine grid. The constructor fixes the icon side and font size
 * from the screen and creates every part once. After that setMineModel() only changes contents,
 * and layoutSubviews() computes the frames from the current bounds, so the cell can be refilled or
 * resized in any order.
 */
#include "account/MineCollectionViewCell.h"

#include "core/util/Helpers.h"
#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kRedDotSide = 8;

platform::Color lineColor()
{
    // If the colour text cannot be parsed the lines turn invisible.
    return colorWithHexString("dcdcdc").value_or(platform::Color::clear());
}

}

MineCollectionViewCell::MineCollectionViewCell(const platform::Rect& frame) : CollectionViewCell(frame)
{
    const auto screen = platform::Screen::main().bounds().size;
    // The longer side is compared, so the result is the same in portrait and landscape.
    const bool smallPhone = std::max(screen.width, screen.height) < 568;
    m_iconViewConstraintW = scaledLength(smallPhone ? 100 : 130);
    // Three cases: a 320 by 480 screen is small and gets 12, 320 by 568 is not small but no wider
    // than 320 and gets 14, and 375 by 667 gets the scaled length.
    const double fontSize = smallPhone ? 12 : (screen.width > 320 ? scaledLength(36) : 14);
    contentView()->setBackgroundColor(platform::Color::white());
    m_iconView = platform::ui::ImageView::make();
    m_iconView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    m_mineLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(fontSize));
    m_mineLabel->setTextColor(colorWithHexString("#333333").value_or(platform::Color::black()));
    m_mineLabel->setTextAlignment(platform::TextAlignment::Center);
    m_redNode = platform::ui::View::make();
    m_redNode->setBackgroundColor(platform::Color::hex("#f54b4b"));
    m_redNode->setCornerRadius(kRedDotSide / 2);
    // Hidden until a model asks for it, so an unfilled cell shows no dot.
    m_redNode->setHidden(true);
    m_topLineVie = platform::ui::View::make();
    m_rightLineVie = platform::ui::View::make();
    m_bottomLineVie = platform::ui::View::make();
    for (const auto& line : {m_topLineVie, m_rightLineVie, m_bottomLineVie})
        line->setBackgroundColor(lineColor());
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_iconView, m_mineLabel, m_redNode, m_topLineVie, m_rightLineVie, m_bottomLineVie})
        contentView()->addSubview(part);
}

std::shared_ptr<MineCollectionViewCell> MineCollectionViewCell::make()
{
    return std::make_shared<MineCollectionViewCell>();
}

void MineCollectionViewCell::setMineModel(const MineModel& model)
{
    m_mineModel = model;
    m_iconView->setImage(imageWithName(model.iconName));
    m_mineLabel->setText(model.name);
    // Written for both values, so a reused cell also loses the dot of its former entry.
    m_redNode->setHidden(!model.isShowNode);
}

void MineCollectionViewCell::handleSeparateLine(int, int) {}

void MineCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const auto b = contentView()->bounds();
    const double side = m_iconViewConstraintW;
    const double labelHeight = m_mineLabel->font().pointSize() + 8;
    // Icon, a gap of 6 and the label are centred as one block. With height 120, side 60 and font
    // size 14 the label is 22 high, top is (120 - 60 - 6 - 22) / 2 = 16, and 16 also remains
    // below. In a cell too low for the block, top goes negative and it overflows equally at both
    // ends.
    const double top = (b.height() - side - 6 - labelHeight) / 2;
    m_iconView->setFrame({(b.width() - side) / 2, top, side, side});
    m_mineLabel->setFrame({0, top + side + 6, b.width(), labelHeight});
    // The dot is centred on the icon's right edge: for width 100 and side 60 that edge is at 80,
    // so the dot spans 76 to 84.
    m_redNode->setFrame({(b.width() + side) / 2 - kRedDotSide / 2, top, kRedDotSide, kRedDotSide});
    m_topLineVie->setFrame({0, 0, b.width(), 0.5});
    m_rightLineVie->setFrame({b.width() - 0.5, 0, 0.5, b.height()});
    m_bottomLineVie->setFrame({0, b.height() - 0.5, b.width(), 0.5});
}

}

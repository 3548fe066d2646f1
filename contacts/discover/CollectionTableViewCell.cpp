/*
 * Builds a collection row whose height follows its content. The constructor places the parts once,
 * in frames taken from the screen's width. Filling the cell then sets the picture, the texts and
 * whether the link area shows. The height is to be asked for after that, because it depends on
 * both the link view's hidden state and its title.
 */
#include "contacts/discover/CollectionTableViewCell.h"

#include "contacts/discover/DiscoverKeys.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ColorHex.h"
#include "kit/DateExtension.h"
#include "kit/ImageNamed.h"

namespace vq {

namespace {

// The row's design: picture at the top left, the source and the time beside it, the link area below.
constexpr double kRichMargin = 10;
constexpr double kRichImageSide = 60;
constexpr double kRichLineHeight = 20;
constexpr double kRichBottomRoom = 50;

}

CollectionTableViewCell::CollectionTableViewCell() : platform::ui::TableViewCell(Style::Default, kIdentifier)
{
    const double screenWidth = platform::Screen::main().size().width;
    // The text starts right of the picture at 10 + 60 + 10 = 80, which on a 375 wide screen leaves
    // 375 - 80 - 10 = 285 for it.
    const double textX = kRichMargin * 2 + kRichImageSide;
    m_imageView = platform::ui::ImageView::make({kRichMargin, kRichMargin, kRichImageSide, kRichImageSide});
    // Half of the 60 side, so the clipped picture is a circle; the two must change together.
    m_imageView->setCornerRadius(30);
    m_imageView->setClipsToBounds(true);
    m_nameLabel = platform::ui::Label::make(platform::Rect{textX, kRichMargin, screenWidth - textX - kRichMargin, kRichLineHeight});
    m_typeImageView = platform::ui::ImageView::make();
    m_timeLabel = platform::ui::Label::make(platform::Rect{textX, kRichMargin + kRichLineHeight, screenWidth - textX - kRichMargin, kRichLineHeight});
    m_timeLabel->setTextColor(*colorWithHexString("#AAAAAA"));
    m_bigView = platform::ui::View::make({textX, kRichBottomRoom, screenWidth - textX - kRichMargin, 0});
    m_collectionUrlView = CollectionUrlView::make(m_bigView->bounds());
    platform::Rect link = m_collectionUrlView->frame();
    link.size.width = screenWidth - m_imageView->frame().maxX() - 20;
    m_collectionUrlView->setFrame(link);
    m_collectionUrlView->setHidden(true);
    m_bigView->addSubview(m_collectionUrlView);
    contentView()->addSubview(m_imageView);
    contentView()->addSubview(m_nameLabel);
    contentView()->addSubview(m_typeImageView);
    contentView()->addSubview(m_timeLabel);
    contentView()->addSubview(m_bigView);
}

std::shared_ptr<CollectionTableViewCell> CollectionTableViewCell::cellWithTableView(platform::ui::TableView& tableView)
{
    if (auto reused = std::dynamic_pointer_cast<CollectionTableViewCell>(tableView.dequeueReusableCell(kIdentifier)))
        return reused;
    return std::make_shared<CollectionTableViewCell>();
}

void CollectionTableViewCell::setCollectionModel(const CollectionModel& model)
{
    m_collectionModel = model;
    platform::ui::setImageWithURL(m_imageView, model.cover.value_or(""), imageWithName(std::string(kImageCollectionAvatarPlaceholder)));
    m_nameLabel->setText(kTextCollectionSource);
    m_timeLabel->setText(getUTCFormateDate(model.created_at.value_or("")));
    const bool webPage = model.type == kCollectTypeWebPage;
    // Set on every fill, both ways: a reused cell may still show the link of the collection it
    // held before.
    m_collectionUrlView->setHidden(!webPage);
    if (webPage)
        m_collectionUrlView->setCollectionModel(model);
}

double CollectionTableViewCell::cellHight()
{
    platform::Rect big = m_bigView->frame();
    // For a web page with a short title the link view answers 65 + 30 = 95, so the row is 95 + 50
    // = 145 high; for other types it is 0 + 50 = 50.
    big.size.height = m_collectionUrlView->isHidden() ? 0 : m_collectionUrlView->getUrlViewHight();
    m_bigView->setFrame(big);
    platform::Rect own = frame();
    own.size.height = big.height() + kRichBottomRoom;
    setFrame(own);
    return own.height();
}

}

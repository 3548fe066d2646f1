/*
 * Shows a page's cover with its title to the right and sets its own height to fit them. The height
 * is worked out in the layout step, which the height getter runs directly, so a caller that has
 * just set the model need not wait for a layout pass. The width stays as the owner set it.
 */
#include "contacts/discover/CollectionUrlView.h"

#include "contacts/discover/DiscoverKeys.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kUrlCoverSide = 65;
constexpr double kUrlTop = 10;
constexpr double kUrlTitleWidth = 200;
constexpr double kUrlTitleFontSize = 14;
constexpr double kUrlBottomRoom = 30;

}

CollectionUrlView::CollectionUrlView(const platform::Rect& frame) : platform::ui::View(frame)
{
    m_coverImage = platform::ui::ImageView::make();
    m_contentLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(kUrlTitleFontSize));
    m_contentLabel->setTextColor(platform::Color::black());
    m_contentLabel->setTextAlignment(platform::TextAlignment::Left);
    m_contentLabel->setNumberOfLines(0);
}

std::shared_ptr<CollectionUrlView> CollectionUrlView::make(const platform::Rect& frame)
{
    auto view = std::make_shared<CollectionUrlView>(frame);
    // Added once the view is shared: from the constructor the cover and the title would not
    // know their superview, and would be placed at their own corner instead of where they show.
    view->addSubview(view->m_coverImage);
    view->addSubview(view->m_contentLabel);
    return view;
}

void CollectionUrlView::setCollectionModel(const CollectionModel& model)
{
    m_collectionModel = model;
    platform::ui::setImageWithURL(m_coverImage, model.cover.value_or(""), imageWithName(std::string(kImageCollectionUrlPlaceholder)));
    m_contentLabel->setText(model.title.value_or(""));
    setNeedsLayout();
}

void CollectionUrlView::layoutSubviews()
{
    platform::ui::View::layoutSubviews();
    m_coverImage->setFrame({0, kUrlTop, kUrlCoverSide, kUrlCoverSide});
    // Measured in the label's own font and width, with 1e6 as good as no height limit; another
    // font or width here would give a height that cuts the text or leaves a gap.
    const auto measured = textSizeWithFont(m_contentLabel->text(), platform::Font::systemFont(kUrlTitleFontSize),
                                           {kUrlTitleWidth, 1e6});
    m_contentLabel->setFrame({kUrlCoverSide + 10, kUrlTop, kUrlTitleWidth, measured.height});
    platform::Rect own = frame();
    // A title 40 high gives max(65, 40) + 30 = 95, one 120 high gives 150; the 30 covers the 10
    // above and leaves 20 below.
    own.size.height = std::max(kUrlCoverSide, measured.height) + kUrlBottomRoom;
    setFrame(own);
}

double CollectionUrlView::getUrlViewHight()
{
    layoutSubviews();
    return frame().height();
}

}

/*
 * Draws a rounded bubble with a round avatar on the left and white text beside it. Create it with
 * make(), since the constructor only styles the two views and does not add them.
 */
#include "classcircle/XGBageView.h"

#include "platform/ui/ImageViewWebCache.h"
#include "kit/ColorHex.h"

namespace vq {

std::shared_ptr<XGBageView> XGBageView::make(const platform::Rect& frame)
{
    auto bubble = std::make_shared<XGBageView>(frame);
    bubble->addSubview(bubble->imageview);
    bubble->addSubview(bubble->label);
    return bubble;
}

XGBageView::XGBageView(const platform::Rect& frame)
    : View(frame)
    , imageview(platform::ui::ImageView::make(platform::Rect{}))
    , label(platform::ui::Label::make())
{
    imageview->setCornerRadius(15);
    imageview->setClipsToBounds(true);
    label->setFont(platform::Font::systemFont(12));
    label->setTextColor(platform::Color::white());
}

void XGBageView::setImageUrl(std::string url)
{
    m_imageUrl = std::move(url);
    // The placeholder is read at this call, so set placehodlerImage first.
    platform::ui::setImageWithURL(imageview, m_imageUrl, placehodlerImage);
}

void XGBageView::layoutSubviews()
{
    setCornerRadius(20);
    setBackgroundColor(colorWithHexString("#9dbf9a").value_or(platform::Color::gray(0.6)));
    // Half of 30 is the corner radius of 15, which makes the avatar a circle.
    imageview->setFrame({10, 5, 30, 30});
    label->setFrame({56, 3, 100, 35});
}

}

/*
 * Builds the about page in code: a logo, a product label and a version label stacked on a plain
 * root view. loadView creates the three subviews with fixed vertical positions, then viewDidLoad
 * sets the title and fills in the version. The order matters, because viewDidLoad writes to a
 * label that only loadView creates.
 */
#include "account/AboutViewController.h"

#include "account/MineKeys.h"
#include "core/util/Helpers.h"
#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

namespace vq {

std::shared_ptr<AboutViewController> AboutViewController::make()
{
    return std::make_shared<AboutViewController>();
}

void AboutViewController::loadView()
{
    const auto bounds = platform::Screen::main().bounds();
    auto root = platform::ui::View::make(bounds);
    root->setBackgroundColor(colorWithHexString("#f2f2f2").value_or(platform::Color::white()));
    setView(root);
    // Centred horizontally: on a 375-point wide screen x is (375 - 80) / 2 = 147.5. The logo ends
    // at y = 200, 15 points above the product label.
    m_logo = platform::ui::ImageView::make(platform::Rect{(bounds.width() - 80) / 2, 120, 80, 80});
    m_logo->setImage(imageWithName(std::string("Vaxiqo")));
    m_logo->setCornerRadius(16);
    // The corner radius shapes the image only while clipping is on.
    m_logo->setClipsToBounds(true);
    m_productLabel = platform::ui::Label::make(kTextAboutProduct, platform::Font::boldSystemFont(18));
    m_productLabel->setTextAlignment(platform::TextAlignment::Center);
    m_productLabel->setTextColor(colorWithHexString("#333333").value_or(platform::Color::black()));
    m_productLabel->setFrame({0, 215, bounds.width(), 26});
    m_appVersionLabel = platform::ui::Label::make(std::string(), platform::Font::systemFont(14));
    m_appVersionLabel->setTextAlignment(platform::TextAlignment::Center);
    m_appVersionLabel->setTextColor(colorWithHexString("#999999").value_or(platform::Color::gray(0.6)));
    m_appVersionLabel->setFrame({0, 245, bounds.width(), 22});
    root->addSubview(m_logo);
    root->addSubview(m_productLabel);
    root->addSubview(m_appVersionLabel);
}

void AboutViewController::viewDidLoad()
{
    setTitle(kTextAboutTitle);
    // A missing version or build reads "(null)"; versions 2.1 and 37 give the prefix followed by
    // "2.1(Build 37)".
    m_appVersionLabel->setText(std::string(kTextAboutVersionPrefix) + appShortVersion().value_or("(null)") + "(Build "
        + appBuildVersion().value_or("(null)") + ")");
}

}

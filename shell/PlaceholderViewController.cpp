/*
 * Draws a white page with a grey name label above the middle and a detail label, empty at first,
 * just below it. Both labels are built in loadView, and setDetail writes to the second.
 */
#include "shell/PlaceholderViewController.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/View.h"

namespace vq {

PlaceholderViewController::PlaceholderViewController(std::string screenName) : m_screenName(std::move(screenName)) {}

std::shared_ptr<PlaceholderViewController> PlaceholderViewController::make(std::string screenName)
{
    return std::make_shared<PlaceholderViewController>(std::move(screenName));
}

void PlaceholderViewController::loadView()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(platform::Color::white());
    setView(root);
    const auto b = root->bounds();
    auto label = platform::ui::Label::make(m_screenName, platform::Font::systemFont(15));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::gray(0.6));
    // The name ends where the detail begins: in a 600-high view it spans 270 to 300 and the detail
    // 300 to 324.
    label->setFrame({0, b.height() / 2 - 30, b.width(), 30});
    root->addSubview(label);
    m_detail = platform::ui::Label::make(std::string(), platform::Font::systemFont(13));
    m_detail->setTextAlignment(platform::TextAlignment::Center);
    m_detail->setTextColor(platform::Color::gray(0.6));
    m_detail->setFrame({0, b.height() / 2, b.width(), 24});
    root->addSubview(m_detail);
}

void PlaceholderViewController::setDetail(const std::string& text)
{
    // m_detail is null until loadView has run, so a call made before the screen is shown must
    // build the view first.
    loadViewIfNeeded();
    m_detail->setText(text);
}

}

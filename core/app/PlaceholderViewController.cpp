/*
 * Builds a white, screen-sized view with one grey label showing the name given at construction.
 * That name is also the reported class name, so one class can stand in for many screens.
 */
#include "core/app/PlaceholderViewController.h"

#include "platform/foundation/Screen.h"
#include "platform/ui/Label.h"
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
    auto label = platform::ui::Label::make(m_screenName, platform::Font::systemFont(15));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::gray(0.6));
    const auto b = root->bounds();
    // The label is 30 high and centred: in a view 600 high it spans 285 to 315.
    label->setFrame({0, b.height() / 2 - 15, b.width(), 30});
    root->addSubview(label);
}

}

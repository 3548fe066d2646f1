#include "core/app/PlaceholderViewController.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace vq {

PlaceholderViewController::PlaceholderViewController(std::string screenName) : m_screenName(std::move(screenName)) {}

std::shared_ptr<PlaceholderViewController> PlaceholderViewController::make(std::string screenName)
{
    return std::make_shared<PlaceholderViewController>(std::move(screenName));
}

void PlaceholderViewController::viewDidLoad()
{
    setTitle(m_screenName);
    auto root = view();
    root->setBackgroundColor(platform::Color::white());
    auto label = platform::ui::Label::make();
    label->setText(m_screenName);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFrame(platform::Rect(0, root->bounds().height() / 2 - 20, root->bounds().width(), 40));
    root->addSubview(label);
}

}

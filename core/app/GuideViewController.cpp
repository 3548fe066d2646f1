/*
 * Gives the guide controller a plain white background once its view has loaded; the factory only
 * creates a shared instance.
 */
#include "core/app/GuideViewController.h"

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace vq {

std::shared_ptr<GuideViewController> GuideViewController::make()
{
    return std::make_shared<GuideViewController>();
}

void GuideViewController::viewDidLoad()
{
    view()->setBackgroundColor(platform::Color::white());
}

}

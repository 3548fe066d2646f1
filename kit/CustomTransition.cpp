/*
 * Creates the objects that run a modal transition. The shared instance holds no state, and each
 * request gets a new object, so one transition's container or direction never carries over to
 * another.
 */
#include "kit/CustomTransition.h"

namespace vq {

CustomTransition& CustomTransition::sharedCustomTransition()
{
    // Built on the first call, and only once even if several threads arrive together.
    static CustomTransition shared;
    return shared;
}

std::shared_ptr<CustomPresentationController> CustomTransition::presentationControllerForPresentedViewController(
    std::shared_ptr<platform::ui::ViewController> presented, std::shared_ptr<platform::ui::ViewController> presenting,
    std::shared_ptr<platform::ui::ViewController>) const
{
    return std::make_shared<CustomPresentationController>(std::move(presented), std::move(presenting));
}

std::shared_ptr<CustomAnimatedTransitioning> CustomTransition::animationControllerForPresentedController(
    std::shared_ptr<platform::ui::ViewController>, std::shared_ptr<platform::ui::ViewController>,
    std::shared_ptr<platform::ui::ViewController>) const
{
    // True makes the animator bring in the context's toView.
    return std::make_shared<CustomAnimatedTransitioning>(true);
}

std::shared_ptr<CustomAnimatedTransitioning> CustomTransition::animationControllerForDismissedController(
    std::shared_ptr<platform::ui::ViewController>) const
{
    // False makes it move the fromView out instead.
    return std::make_shared<CustomAnimatedTransitioning>(false);
}

}

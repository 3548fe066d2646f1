#pragma once

#include "kit/CustomAnimatedTransitioning.h"
#include "kit/CustomPresentationController.h"

#include <memory>

namespace platform::ui {
class ViewController;
}

namespace vq {

// The one transitioning delegate of the process for the sliding modal presentation: it hands
// out the presentation controller and the animators. It cannot be constructed or copied
// elsewhere, so every use is the shared instance.
class CustomTransition {
public:
    static CustomTransition& sharedCustomTransition();
    CustomTransition(const CustomTransition&) = delete;
    CustomTransition& operator=(const CustomTransition&) = delete;

    std::shared_ptr<CustomPresentationController> presentationControllerForPresentedViewController(
        std::shared_ptr<platform::ui::ViewController> presented, std::shared_ptr<platform::ui::ViewController> presenting,
        std::shared_ptr<platform::ui::ViewController> source) const;
    std::shared_ptr<CustomAnimatedTransitioning> animationControllerForPresentedController(
        std::shared_ptr<platform::ui::ViewController> presented, std::shared_ptr<platform::ui::ViewController> presenting,
        std::shared_ptr<platform::ui::ViewController> source) const;
    std::shared_ptr<CustomAnimatedTransitioning> animationControllerForDismissedController(
        std::shared_ptr<platform::ui::ViewController> dismissed) const;

private:
    CustomTransition() = default;
};

}

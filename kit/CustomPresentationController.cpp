/*
 * Adds the presented controller's view to a container before a presentation runs and removes it
 * after a dismissal; the two steps between only log. setContainerView has to come before
 * presentationTransitionWillBegin, which adds nothing without a container.
 */
#include "kit/CustomPresentationController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace vq {

CustomPresentationController::CustomPresentationController(std::shared_ptr<platform::ui::ViewController> presented,
                                                           std::shared_ptr<platform::ui::ViewController> presenting)
    : m_presented(std::move(presented))
    , m_presenting(std::move(presenting))
{
}

std::shared_ptr<platform::ui::View> CustomPresentationController::presentedView() const
{
    // Asked of the controller each time rather than kept; null when there is no presented
    // controller.
    return m_presented ? m_presented->view() : nullptr;
}

void CustomPresentationController::presentationTransitionWillBegin()
{
    platform::Log::write("-[CustomPresentationController presentationTransitionWillBegin]");
    auto view = presentedView();
    if (!view || !m_containerView)
        return;
    // A subview's frame is in its parent's own coordinates, hence the container's bounds and not
    // its frame.
    view->setFrame(m_containerView->bounds());
    m_containerView->addSubview(view);
}

void CustomPresentationController::presentationTransitionDidEnd(bool)
{
    platform::Log::write("-[CustomPresentationController presentationTransitionDidEnd:]");
}

void CustomPresentationController::dismissalTransitionWillBegin()
{
    platform::Log::write("-[CustomPresentationController dismissalTransitionWillBegin]");
}

void CustomPresentationController::dismissalTransitionDidEnd(bool)
{
    platform::Log::write("-[CustomPresentationController dismissalTransitionDidEnd:]");
    // Removal waits for the end so that the view can still be seen while it leaves.
    if (auto view = presentedView())
        view->removeFromSuperview();
}

}

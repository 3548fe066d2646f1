/*
 * Carries the two screens and the container of a transition, and passes its outcome to the
 * completion. Either screen may be null; its view is then null too.
 */
#include "kit/TransitionContext.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace vq {

TransitionContext::TransitionContext(std::shared_ptr<platform::ui::View> containerView,
                                     std::shared_ptr<platform::ui::ViewController> from,
                                     std::shared_ptr<platform::ui::ViewController> to, std::function<void(bool)> completion)
    : m_containerView(std::move(containerView))
    , m_from(std::move(from))
    , m_to(std::move(to))
    , m_completion(std::move(completion))
{
}

std::shared_ptr<platform::ui::View> TransitionContext::fromView() const
{
    return m_from ? m_from->view() : nullptr;
}

std::shared_ptr<platform::ui::View> TransitionContext::toView() const
{
    return m_to ? m_to->view() : nullptr;
}

void TransitionContext::completeTransition(bool didComplete)
{
    // Tests whether an outcome is stored, not its value, so a first report of false also blocks
    // later ones.
    if (m_completed)
        return;
    // Stored before the call, so a completion that reports again is ignored and one that reads
    // completed() sees the outcome.
    m_completed = didComplete;
    if (m_completion)
        m_completion(didComplete);
}

}

#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {
class View;
class ViewController;
}

namespace vq {

// What a custom modal transition works in: the container view, the screen leaving and the one
// arriving, and the report that the transition is over. The report is taken once; the
// completion hears it.
class TransitionContext {
public:
    TransitionContext(std::shared_ptr<platform::ui::View> containerView, std::shared_ptr<platform::ui::ViewController> from,
                      std::shared_ptr<platform::ui::ViewController> to, std::function<void(bool didComplete)> completion = {});

    const std::shared_ptr<platform::ui::View>& containerView() const { return m_containerView; }
    const std::shared_ptr<platform::ui::ViewController>& fromViewController() const { return m_from; }
    const std::shared_ptr<platform::ui::ViewController>& toViewController() const { return m_to; }
    std::shared_ptr<platform::ui::View> fromView() const;
    std::shared_ptr<platform::ui::View> toView() const;

    void completeTransition(bool didComplete);
    // Nothing until the transition has reported its end.
    std::optional<bool> completed() const { return m_completed; }

private:
    std::shared_ptr<platform::ui::View> m_containerView;
    std::shared_ptr<platform::ui::ViewController> m_from;
    std::shared_ptr<platform::ui::ViewController> m_to;
    std::function<void(bool)> m_completion;
    std::optional<bool> m_completed;
};

}

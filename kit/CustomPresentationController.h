#pragma once

#include <memory>

namespace platform::ui {
class View;
class ViewController;
}

namespace vq {

// Puts the presented screen into the transition's container, filling it, and takes it out
// again when the dismissal ends. Each step writes its name to the console.
class CustomPresentationController {
public:
    CustomPresentationController(std::shared_ptr<platform::ui::ViewController> presented,
                                 std::shared_ptr<platform::ui::ViewController> presenting);

    const std::shared_ptr<platform::ui::ViewController>& presentedViewController() const { return m_presented; }
    const std::shared_ptr<platform::ui::ViewController>& presentingViewController() const { return m_presenting; }
    std::shared_ptr<platform::ui::View> presentedView() const;
    // The view the transition runs in, given by whoever runs it.
    const std::shared_ptr<platform::ui::View>& containerView() const { return m_containerView; }
    void setContainerView(std::shared_ptr<platform::ui::View> container) { m_containerView = std::move(container); }

    void presentationTransitionWillBegin();
    void presentationTransitionDidEnd(bool completed);
    void dismissalTransitionWillBegin();
    // Removes the presented view, whether or not the dismissal completed.
    void dismissalTransitionDidEnd(bool completed);

private:
    std::shared_ptr<platform::ui::ViewController> m_presented;
    std::shared_ptr<platform::ui::ViewController> m_presenting;
    std::shared_ptr<platform::ui::View> m_containerView;
};

}

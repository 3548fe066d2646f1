#include "platform/ui/Keyboard.h"

#include "platform/foundation/Dispatch.h"

#include <vector>

namespace platform {

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

Keyboard::ObserverId Keyboard::addObserver(Observer observer)
{
    const ObserverId id = m_nextObserverId++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void Keyboard::removeObserver(ObserverId id)
{
    m_observers.erase(id);
}

Rect Keyboard::frame() const
{
    return m_visible ? shownFrame() : hiddenFrame();
}

Rect Keyboard::shownFrame() const
{
    return {0, m_screenSize.height - kHeight, m_screenSize.width, kHeight};
}

Rect Keyboard::hiddenFrame() const
{
    return {0, m_screenSize.height, m_screenSize.width, kHeight};
}

void Keyboard::responderDidBegin(const std::shared_ptr<KeyboardInput>& input)
{
    m_responder = input;
    show();
}

void Keyboard::responderDidEnd(const KeyboardInput& input)
{
    auto current = m_responder.lock();
    if (current && current.get() != &input)
        return;
    m_responder.reset();
    hide();
}

bool Keyboard::dismiss()
{
    auto current = m_responder.lock();
    if (!current) {
        m_responder.reset();
        hide();
        return true;
    }
    return current->resignFirstResponder();
}

void Keyboard::type(const std::string& text)
{
    if (auto input = m_responder.lock())
        input->insertText(text);
}

void Keyboard::deleteBackward()
{
    if (auto input = m_responder.lock())
        input->deleteBackward();
}

void Keyboard::setMarkedText(const std::string& text)
{
    if (auto input = m_responder.lock())
        input->setMarkedText(text);
}

void Keyboard::commitMarkedText(const std::string& text)
{
    if (auto input = m_responder.lock())
        input->commitMarkedText(text);
}

void Keyboard::pressReturn()
{
    if (auto input = m_responder.lock())
        input->returnKey();
}

void Keyboard::reset()
{
    m_observers.clear();
    m_responder.reset();
    m_visible = false;
    m_screenSize = {375, 667};
    m_inputLanguage = "en-US";
}

void Keyboard::show()
{
    if (m_visible)
        return;
    const Info info{hiddenFrame(), shownFrame(), kAnimationDuration};
    m_visible = true;
    post(Event::WillShow, info);
    // The "did" half comes when the slide-in would have finished.
    dispatch::after(kAnimationDuration, [this, info] {
        if (m_visible)
            post(Event::DidShow, info);
    });
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    const Info info{shownFrame(), hiddenFrame(), kAnimationDuration};
    m_visible = false;
    post(Event::WillHide, info);
    dispatch::after(kAnimationDuration, [this, info] {
        if (!m_visible)
            post(Event::DidHide, info);
    });
}

void Keyboard::post(Event event, const Info& info)
{
    // Observers may add or remove observers while being told.
    std::vector<Observer> observers;
    for (const auto& [id, observer] : m_observers)
        observers.push_back(observer);
    for (const auto& observer : observers)
        observer(event, info);
}

}

/*
 * Keeps builders for screens and nibs in three maps under one mutex and runs them on request. A
 * lookup copies the builder while locked and calls it after unlocking, since the mutex is not
 * recursive and a builder may come back to the registry. Registering a key again replaces its
 * builder.
 */
#include "platform/ui/ScreenRegistry.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

ScreenRegistry& ScreenRegistry::shared()
{
    // Never deleted, so it can still be used while other static objects are destroyed at exit.
    static ScreenRegistry* registry = new ScreenRegistry;
    return *registry;
}

void ScreenRegistry::registerStoryboard(ScreenKey storyboard, ControllerBuilder initial)
{
    std::lock_guard lock(m_mutex);
    m_initial[storyboard.name()] = std::move(initial);
}

void ScreenRegistry::registerController(ScreenKey storyboard, ScreenKey identifier, ControllerBuilder builder)
{
    std::lock_guard lock(m_mutex);
    // Keyed by both names, so two storyboards may use the same identifier.
    m_controllers[{storyboard.name(), identifier.name()}] = std::move(builder);
}

void ScreenRegistry::registerNib(const std::string& nib, ViewBuilder builder)
{
    std::lock_guard lock(m_mutex);
    m_nibs[nib] = std::move(builder);
}

std::shared_ptr<ViewController> ScreenRegistry::instantiateInitialViewController(ScreenKey storyboard) const
{
    ControllerBuilder builder;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_initial.find(storyboard.name());
        if (it == m_initial.end())
            return nullptr;
        // The copy keeps the builder alive if another thread replaces or clears the entry before
        // it runs.
        builder = it->second;
    }
    // Built outside the lock: a builder may instantiate other screens.
    return builder ? builder() : nullptr;
}

std::shared_ptr<ViewController> ScreenRegistry::instantiateViewController(ScreenKey storyboard, ScreenKey identifier) const
{
    ControllerBuilder builder;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_controllers.find({storyboard.name(), identifier.name()});
        if (it == m_controllers.end())
            return nullptr;
        builder = it->second;
    }
    // An empty std::function would throw when called, so it gives nullptr like an unknown key.
    return builder ? builder() : nullptr;
}

std::shared_ptr<View> ScreenRegistry::loadNib(const std::string& nib) const
{
    ViewBuilder builder;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_nibs.find(nib);
        if (it == m_nibs.end())
            return nullptr;
        builder = it->second;
    }
    return builder ? builder() : nullptr;
}

bool ScreenRegistry::hasStoryboard(ScreenKey storyboard) const
{
    std::lock_guard lock(m_mutex);
    // Looks at initial controllers only: a storyboard known just through registerController
    // answers false.
    return m_initial.count(storyboard.name()) > 0;
}

bool ScreenRegistry::hasNib(const std::string& nib) const
{
    std::lock_guard lock(m_mutex);
    return m_nibs.count(nib) > 0;
}

void ScreenRegistry::clear()
{
    std::lock_guard lock(m_mutex);
    m_initial.clear();
    m_controllers.clear();
    m_nibs.clear();
}

}

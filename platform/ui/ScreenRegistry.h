#pragma once

#include "platform/ui/ScreenKey.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace platform::ui {

class View;
class ViewController;

// Layout files do not exist here: each storyboard and nib name the system uses maps to a builder
// that makes the screen or view in code. Screens go by their typed keys (`ScreenKey`); an unknown
// one gives nullptr, never a crash.
class ScreenRegistry {
public:
    using ControllerBuilder = std::function<std::shared_ptr<ViewController>()>;
    using ViewBuilder = std::function<std::shared_ptr<View>()>;

    static ScreenRegistry& shared();

    // A storyboard's initial controller, and its controllers by identifier.
    void registerStoryboard(ScreenKey storyboard, ControllerBuilder initial);
    void registerController(ScreenKey storyboard, ScreenKey identifier, ControllerBuilder builder);
    // A nib's top view (cells, headers, small panels).
    void registerNib(const std::string& nib, ViewBuilder builder);

    std::shared_ptr<ViewController> instantiateInitialViewController(ScreenKey storyboard) const;
    std::shared_ptr<ViewController> instantiateViewController(ScreenKey storyboard, ScreenKey identifier) const;
    std::shared_ptr<View> loadNib(const std::string& nib) const;

    template <class T>
    std::shared_ptr<T> instantiateInitial(ScreenKey storyboard) const
    {
        return std::dynamic_pointer_cast<T>(instantiateInitialViewController(storyboard));
    }
    template <class T>
    std::shared_ptr<T> load(const std::string& nib) const
    {
        return std::dynamic_pointer_cast<T>(loadNib(nib));
    }

    bool hasStoryboard(ScreenKey storyboard) const;
    bool hasNib(const std::string& nib) const;
    // Forgets every builder (test isolation).
    void clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, ControllerBuilder> m_initial;
    std::map<std::pair<std::string, std::string>, ControllerBuilder> m_controllers;
    std::map<std::string, ViewBuilder> m_nibs;
};

}

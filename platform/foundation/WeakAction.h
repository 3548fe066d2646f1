#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

namespace detail {

template <class Method>
struct MethodClass;
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...)> {
    using type = C;
};
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...) const> {
    using type = C;
};

// The call in a function template of its own: inside the generic lambda below, a call that does not
// depend on the lambda's arguments would be checked at once by clang, also where it is never taken.
template <class Target, class Method, class... Args>
void invokeTaking(Method method, Target& target, Args&&... args)
{
    if constexpr (std::is_invocable_v<Method, Target&, Args...>)
        std::invoke(method, target, std::forward<Args>(args)...);
    else
        std::invoke(method, target);
}

}

// A callback that runs `method` on the object while it lives and does nothing after: the usual
// way a screen binds its controls, timers and observers without keeping itself alive. The
// object may be held through a base class (a `weak_from_this()` of a view or controller). The
// callback takes the method's own arguments, or, for a method that takes none, nothing or the
// one argument a sender, notification or recogniser hands over (dropped); so where a control
// offers both a one-argument and a two-argument action, the choice stays unambiguous.
template <class Base, class Method>
auto weakAction(std::weak_ptr<Base> weak, Method method)
{
    using Target = typename detail::MethodClass<Method>::type;
    static_assert(std::is_base_of_v<Base, Target> || std::is_base_of_v<Target, Base>);
    return [weak = std::move(weak), method]<class... Args>(Args&&... args)
        requires(std::is_invocable_v<Method, Target&, Args...> || (sizeof...(Args) <= 1 && std::is_invocable_v<Method, Target&>))
    {
        auto strong = std::static_pointer_cast<Target>(weak.lock());
        if (!strong)
            return;
        detail::invokeTaking(method, *strong, std::forward<Args>(args)...);
    };
}

template <class Base, class Method>
auto weakAction(const std::shared_ptr<Base>& self, Method method)
{
    return weakAction(std::weak_ptr<Base>(self), method);
}

}

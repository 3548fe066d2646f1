#pragma once

namespace vq {

class CustomTabBar;

// Told about taps on the retired bar without a centre button (optional: the default does nothing).
class CustomTabBarDelegate {
public:
    virtual ~CustomTabBarDelegate() = default;
    virtual void customTabBarDidClickButton(CustomTabBar& /*bar*/, long /*from*/, long /*to*/) {}
};

}

#pragma once

namespace vq {

class ParentTabBar;

// Told about taps on the shell's custom bar. Both answers are optional: the defaults do nothing.
class ParentTabBarDelegate {
public:
    virtual ~ParentTabBarDelegate() = default;
    // `from` is the tag of the tab button selected before (0 when none was), `to` the tapped one's.
    virtual void parentTabBarDidClickButton(ParentTabBar& /*bar*/, long /*from*/, long /*to*/) {}
    virtual void plusBtnCilck() {}
};

}

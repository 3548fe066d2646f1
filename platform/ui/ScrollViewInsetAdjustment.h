#pragma once

#include <memory>

namespace platform::ui {

class View;
class ViewController;

// The top content inset a screen gives its content scroll view for the navigation bar over it, as
// the phone does: the first scroll view or web view that fills the screen's view from its top
// (the view itself when it scrolls) lies under the bar and gets an inset down to the bar's bottom.
// Only what it added is taken back when the bar, the view or the screen's wishes change; an inset
// the screen set itself stays.
class ScrollViewInsetAdjustment {
public:
    void update(ViewController&);

private:
    std::weak_ptr<View> m_target;
    double m_added = 0;
};

}

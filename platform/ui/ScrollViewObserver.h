#pragma once

namespace platform::ui {

class ScrollView;

// Parts that follow a scroll view beside its delegate (refresh header and footer). All optional.
class ScrollViewObserver {
public:
    virtual ~ScrollViewObserver() = default;

    virtual void scrollViewContentOffsetDidChange(ScrollView&) {}
    virtual void scrollViewContentSizeDidChange(ScrollView&) {}
    // The finger has lifted; the content has not settled yet, so insets changed here count.
    virtual void scrollViewDidEndDragging(ScrollView&) {}
};

}

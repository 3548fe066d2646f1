#pragma once

namespace platform::ui {

class EmptyDataSetView;

// How the empty-state view behaves and whom it tells about taps. All optional.
class EmptyDataSetDelegate {
public:
    virtual ~EmptyDataSetDelegate() = default;

    virtual bool emptyDataSetShouldDisplay(EmptyDataSetView&) { return true; }
    virtual bool emptyDataSetShouldAllowTouch(EmptyDataSetView&) { return true; }
    // Whether the list under the view may still be dragged while it shows.
    virtual bool emptyDataSetShouldAllowScroll(EmptyDataSetView&) { return false; }
    virtual void emptyDataSetDidTapView(EmptyDataSetView&) {}
    virtual void emptyDataSetDidTapButton(EmptyDataSetView&) {}
};

}

#pragma once

#include "platform/foundation/Range.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <string>

namespace platform::ui {

class TextView;

// What a multi-line text input asks and tells its owner. Every question defaults to yes.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // `range` is in UTF-16 units of the current text; the return key asks with "\n".
    virtual bool textViewShouldChangeTextInRange(TextView&, Range /*range*/, const std::string& /*replacement*/) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

}

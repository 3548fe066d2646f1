/*
 * Maps stored window points through the view's convertPointFrom, with a null source standing for
 * window coordinates.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform::ui {

Point Touch::locationIn(const View* v) const
{
    return v ? v->convertPointFrom(locationInWindow, nullptr) : locationInWindow;
}

Point Touch::previousLocationIn(const View* v) const
{
    return v ? v->convertPointFrom(previousLocationInWindow, nullptr) : previousLocationInWindow;
}

}

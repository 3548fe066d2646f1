#pragma once

#include "platform/graphics/Geometry.h"

namespace platform::ui {

// A view that scrolls its own content by a finger's drag without being a scroll view (a page the
// browser engine lays out). A scroll view around it leaves it the drags it can follow.
class ScrollsByDrag {
public:
    virtual ~ScrollsByDrag() = default;
    // Whether a drag that began with `translation` moves this view's content.
    virtual bool movesAlong(Point translation) const = 0;
};

}

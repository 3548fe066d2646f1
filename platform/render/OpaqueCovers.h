#pragma once

#include "platform/render/FrameDamage.h"
#include "platform/ui/View.h"

#include <vector>

namespace platform {

// Views that hide whatever is painted before them where they show: shown whole (no alpha on the
// way down from the root), squarely on the pixel grid (no rotation or skew), with an opaque
// background and square corners, under no rounded clipping. A repaint of pixels one of them
// hides starts at it.
class OpaqueCovers {
public:
    // Looks at the tree as the renderer paints it at `scale` (laid out, animations as shown now).
    OpaqueCovers(ui::View& root, double scale);

    // The last view in painting order that hides every pixel of `area`; nullptr when none does.
    const ui::View* over(const PixelRect& area) const;

private:
    struct Cover {
        const ui::View* view;
        PixelRect hidden;  // the pixels its background paints fully, inside its ancestors' clips
    };
    struct Placement;

    void walk(ui::View&, const Placement&);

    std::vector<Cover> m_covers;
};

}

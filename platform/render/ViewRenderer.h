#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

// Paints a view tree: each visible view's background (rounded by its corner radius), its own
// drawing clipped to its bounds (a label's lines may stand out of them), its subviews (clipped
// when it clips to bounds) and then its border, with the view's alpha applied to the whole group.
// Hidden and fully transparent views are skipped with their subviews, and so is what lies
// outside the context's clip (a frame repainted in part). Views are taken mutable because their
// draw() is not const.
class ViewRenderer {
public:
    // The view in its own coordinates (its bounds), ignoring its frame and transform. Paints the
    // tree as it is laid out now.
    static void paint(GraphicsContext&, ui::View&);
    // As paint(), for a clip that `cover` (a view of the tree) hides whole: what is painted
    // before it is left out, as it would not show.
    static void paintAbove(GraphicsContext&, ui::View&, const ui::View& cover);
    // A subview in its superview's coordinates: placed by centre, bounds and transform.
    static void paintInSuperview(GraphicsContext&, ui::View&);
    // A bitmap of the view's bounds at the main screen's scale (or the given one), after running
    // pending layout as the screen would.
    static std::shared_ptr<const Image> render(ui::View&);
    static std::shared_ptr<const Image> render(ui::View&, double scale);
};

// Lays out and writes the view (a window included) as a PNG at the main screen's scale (or the
// given one); false when the file cannot be written.
bool renderToPng(ui::View&, const std::string& path);
bool renderToPng(ui::View&, const std::string& path, double scale);

}

#pragma once

#include <functional>
#include <memory>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkWindow GdkWindow;
typedef struct _cairo cairo_t;
typedef struct _cairo_region cairo_region_t;

namespace platform::web {

// The engine's repaints as they come: told the moment the engine hands its new pixels to the
// toolkit, and drawn from the engine's view straight into the frame that shows them. The
// toolkit's offscreen window is kept from painting them itself: it would at its own frame clock,
// out of step with the window's, through a buffer of its own, for the frame to copy once more.
// Main thread.
class PageRepaints {
public:
    // `window`: the offscreen toplevel holding `view`, shown. `changed` runs as a task of the
    // main loop, once for the repaints since it last ran.
    PageRepaints(GtkWidget* window, GtkWidget* view, std::function<void()> changed);
    ~PageRepaints();
    PageRepaints(const PageRepaints&) = delete;
    PageRepaints& operator=(const PageRepaints&) = delete;

    // Draws the view's pixels at the context's origin, one unit a pixel, within its clip.
    void draw(cairo_t*) const;

private:
    static void invalidated(GdkWindow*, cairo_region_t*);
    void tell();

    GdkWindow* m_toplevel;
    GtkWidget* m_view;
    std::function<void()> m_changed;
    bool m_posted = false;
    // Gone with this: a notice still on its way is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}

#include "platform/web/PageRepaints.h"

#include "platform/foundation/Dispatch.h"

#include <gtk/gtk.h>

namespace platform::web {

namespace {

constexpr const char* kRepaintsKey = "vq-page-repaints";

}

PageRepaints::PageRepaints(GtkWidget* window, GtkWidget* view, std::function<void()> changed)
    : m_toplevel(gtk_widget_get_window(window))
    , m_view(view)
    , m_changed(std::move(changed))
{
    // The toolkit calls the handler with no data of ours: the window carries it.
    g_object_set_data(G_OBJECT(m_toplevel), kRepaintsKey, this);
    gdk_window_set_invalidate_handler(m_toplevel, invalidated);
}

PageRepaints::~PageRepaints()
{
    gdk_window_set_invalidate_handler(m_toplevel, nullptr);
    g_object_set_data(G_OBJECT(m_toplevel), kRepaintsKey, nullptr);
}

void PageRepaints::invalidated(GdkWindow* window, cairo_region_t* region)
{
    auto* repaints = static_cast<PageRepaints*>(g_object_get_data(G_OBJECT(window), kRepaintsKey));
    if (!repaints)
        return;
    // Emptied, the region leaves the toolkit nothing to paint: the frame draws the view itself.
    cairo_region_t* none = cairo_region_create();
    cairo_region_intersect(region, none);
    cairo_region_destroy(none);
    repaints->tell();
}

void PageRepaints::tell()
{
    // A task of the main loop is what makes the window paint its next frame: the toolkit's own
    // dispatch alone would leave the new pixels unshown until something else ran.
    if (m_posted)
        return;
    m_posted = true;
    dispatch::mainQueue().async([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        m_posted = false;
        if (m_changed)
            m_changed();
    });
}

void PageRepaints::draw(cairo_t* cr) const
{
    // The view's own drawing, as the toolkit would call it: between a resize and the toolkit's
    // next layout the toolkit's gtk_widget_draw() refuses to draw, where the engine still has
    // the page's last pixels to show.
    gboolean handled = FALSE;
    cairo_save(cr);
    g_signal_emit_by_name(m_view, "draw", cr, &handled);
    cairo_restore(cr);
}

}

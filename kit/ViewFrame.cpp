/*
 * Reads and writes single parts of a view's frame, keeps text names for views, searches a view
 * tree by those names, and shows alerts. The frame setters go through changeFrame or the view's
 * own setCenter, so the view always receives a complete value. Names sit in one process-wide map
 * that setNametag, getNametag and the two search functions share. That map has no lock, so calls
 * touching names must not overlap on different threads.
 */
#include "kit/ViewFrame.h"

#include "core/Keys.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"

#include <map>

namespace vq {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::View;

namespace {

// Works on a copy of the frame and hands it back through setFrame, so the parts that `change`
// leaves alone keep their values and the view sees one update.
void changeFrame(View& view, const auto& change)
{
    Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

// Names live beside the views: a dead view's entry is never read again.
struct NameTag {
    // Tells whether the view that was named is still the one at the key's address.
    std::weak_ptr<const View> view;
    std::string name;
};

// Keyed by address alone, so a key must be checked against its tag's weak pointer before the name
// is used.
std::map<const View*, NameTag>& nameTags()
{
    static std::map<const View*, NameTag> tags;
    return tags;
}

}

double x(const View& v) { return v.frame().x(); }
void setX(View& v, double value) { changeFrame(v, [&](Rect& f) { f.origin.x = value; }); }
double y(const View& v) { return v.frame().y(); }
void setY(View& v, double value) { changeFrame(v, [&](Rect& f) { f.origin.y = value; }); }
double width(const View& v) { return v.frame().width(); }
void setWidth(View& v, double value) { changeFrame(v, [&](Rect& f) { f.size.width = value; }); }
double height(const View& v) { return v.frame().height(); }
void setHeight(View& v, double value) { changeFrame(v, [&](Rect& f) { f.size.height = value; }); }
Size size(const View& v) { return v.frame().size; }
void setSize(View& v, Size value) { changeFrame(v, [&](Rect& f) { f.size = value; }); }
Point origin(const View& v) { return v.frame().origin; }
void setOrigin(View& v, Point value) { changeFrame(v, [&](Rect& f) { f.origin = value; }); }
Point orgin(const View& v) { return origin(v); }
void setOrgin(View& v, Point value) { setOrigin(v, value); }
double centerX(const View& v) { return v.center().x; }
void setCenterX(View& v, double value) { v.setCenter({value, v.center().y}); }
double centerY(const View& v) { return v.center().y; }
void setCenterY(View& v, double value) { v.setCenter({v.center().x, value}); }
double right(const View& v) { return v.frame().x() + v.frame().width(); }
// The width stays and the origin moves: a view 100 wide with its right edge set to 300 gets x =
// 200.
void setRight(View& v, double value) { changeFrame(v, [&](Rect& f) { f.origin.x = value - f.size.width; }); }
double bottom(const View& v) { return v.frame().y() + v.frame().height(); }
void setBottom(View& v, double value) { changeFrame(v, [&](Rect& f) { f.origin.y = value - f.size.height; }); }

void setNametag(View& view, std::optional<std::string> name)
{
    auto& tags = nameTags();
    // Each call first sweeps out entries of dead views, which keeps the map from growing with
    // every view ever named.
    std::erase_if(tags, [](const auto& entry) { return entry.second.view.expired(); });
    if (!name) {
        tags.erase(&view);
        return;
    }
    // The view must be owned by a shared_ptr. Otherwise weak_from_this is empty, the entry counts
    // as expired and the name is lost at the next lookup.
    tags[&view] = NameTag{view.weak_from_this(), std::move(*name)};
}

std::optional<std::string> getNametag(const View& view)
{
    auto& tags = nameTags();
    auto found = tags.find(&view);
    if (found == tags.end())
        return std::nullopt;
    // A new view can be allocated at a dead one's address. The entry then belongs to the old view,
    // so it is dropped and not reported as the new view's name.
    if (found->second.view.lock().get() != &view) {
        tags.erase(found);
        return std::nullopt;
    }
    return found->second.name;
}

std::shared_ptr<View> viewWithNameTag(View& view, const std::optional<std::string>& name)
{
    if (!name)
        return nullptr;
    // `name` holds a value here, so an unnamed view, which gives nullopt, never matches.
    if (getNametag(view) == name)
        return view.shared_from_this();
    // viewNamed calls back into this function, so each child's whole subtree is searched before
    // the next child.
    for (const auto& child : view.subviews())
        if (auto found = viewNamed(*child, name))
            return found;
    return nullptr;
}

std::shared_ptr<View> viewNamed(View& view, const std::optional<std::string>& name)
{
    if (!name)
        return nullptr;
    return viewWithNameTag(view, name);
}

std::shared_ptr<View> lastSubviewOnX(const View& view)
{
    std::shared_ptr<View> last;
    for (const auto& child : view.subviews())
        if (!last || child->frame().x() > last->frame().x())
            last = child;
    return last;
}

std::shared_ptr<View> lastSubviewOnY(const View& view)
{
    std::shared_ptr<View> last;
    for (const auto& child : view.subviews())
        if (!last || child->frame().y() > last->frame().y())
            last = child;
    return last;
}

void removeAllSubviews(View& view)
{
    // A copy of the list, because removing a child changes the view's own subviews during the
    // walk.
    const auto children = view.subviews();
    for (const auto& child : children)
        child->removeFromSuperview();
}

void showAlertView(const std::string& title, const std::string& message)
{
    // The strings are captured by value, since the caller's references may be gone when the block
    // runs.
    platform::dispatch::mainQueue().async([title, message] {
        platform::ui::AlertView::make(title, message, {}, std::string(kConfirmTitle))->show();
    });
}

void showAlertView(const std::string& title, const std::string& message, std::weak_ptr<platform::ui::AlertViewDelegate> delegate)
{
    // The delegate is captured weakly, so a waiting alert does not keep it alive.
    platform::dispatch::mainQueue().async([title, message, delegate] {
        auto alert = platform::ui::AlertView::make(title, message, delegate, std::string(kConfirmTitle));
        alert->setTag(10086);
        alert->show();
    });
}

}

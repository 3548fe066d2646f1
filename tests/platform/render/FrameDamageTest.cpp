// The frame damage must cover a view whenever anything the renderer reads of it changes, each
// such thing changed alone: a change it misses leaves the old picture on screen.
#include "platform/render/FrameDamage.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

constexpr double kScale = 2;
constexpr int kWidth = 400;
constexpr int kHeight = 600;

bool contains(const PixelRect& outer, const PixelRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
        && inner.y + inner.height <= outer.y + outer.height;
}

bool covers(const FrameDamage::Damage& damage, const PixelRect& area)
{
    if (damage.full)
        return true;
    for (const PixelRect& rect : damage.rects) {
        if (contains(rect, area))
            return true;
    }
    return false;
}

std::string describe(const FrameDamage::Damage& damage)
{
    std::string text = damage.full ? " (whole frame)" : "";
    for (const PixelRect& r : damage.rects)
        text += " (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " + std::to_string(r.height) + ")";
    return text;
}

// The pixels of a rectangle of the window's points, inside whole pixels.
PixelRect pixelsOf(const Rect& points)
{
    return {static_cast<int>(points.x() * kScale), static_cast<int>(points.y() * kScale),
        static_cast<int>(points.width() * kScale), static_cast<int>(points.height() * kScale)};
}

struct Scene {
    std::shared_ptr<Window> window;
    std::shared_ptr<View> parent;  // clips to its bounds, translucent
    std::shared_ptr<View> child;   // the view that changes, or whose parent does
    std::shared_ptr<View> bystander;
};

// A window with a clipping, translucent parent holding a bordered child, and a view apart from
// both that nothing changes.
Scene scene()
{
    Scene s;
    s.window = Window::make({0, 0, kWidth / kScale, kHeight / kScale});
    s.window->setBackgroundColor(Color::white());
    s.window->setHidden(false);
    s.parent = View::make({20, 40, 120, 120});
    s.parent->setBackgroundColor(Color::rgb(0.9, 0.9, 0.6));
    s.parent->setClipsToBounds(true);
    s.parent->setAlpha(0.9);
    s.child = View::make({10, 10, 60, 60});
    s.child->setBackgroundColor(Color::rgb(0.1, 0.2, 0.9));
    s.child->setBorderColor(Color::rgb(0.9, 0.1, 0.1));
    s.child->setBorderWidth(2);
    s.parent->addSubview(s.child);
    s.window->addSubview(s.parent);
    s.bystander = View::make({20, 220, 100, 40});
    s.bystander->setBackgroundColor(Color::rgb(0.1, 0.7, 0.3));
    s.window->addSubview(s.bystander);
    return s;
}

struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
};

TEST(FrameDamage, EachPropertyTheRendererReadsDamagesTheViewWhenItAloneChanges)
{
    const std::vector<Change> changes{
        {"frame moved", [](Scene& s) { s.child->setFrame({12, 10, 60, 60}); }},
        {"size", [](Scene& s) { s.child->setFrame({10, 10, 60, 62}); }},
        {"bounds origin", [](Scene& s) { s.child->setBounds({0, 3, 60, 60}); }},
        {"transform", [](Scene& s) { s.child->setTransform(AffineTransform::rotation(std::numbers::pi / 90)); }},
        {"alpha", [](Scene& s) { s.child->setAlpha(0.5); }},
        {"background colour", [](Scene& s) { s.child->setBackgroundColor(Color::rgb(0.1, 0.2, 0.8)); }},
        {"border colour", [](Scene& s) { s.child->setBorderColor(Color::rgb(0.8, 0.1, 0.1)); }},
        {"border width", [](Scene& s) { s.child->setBorderWidth(3); }},
        {"corner radius", [](Scene& s) { s.child->setCornerRadius(8); }},
        {"clipping", [](Scene& s) { s.child->setClipsToBounds(true); }},
        {"tint colour", [](Scene& s) { s.child->setTintColor(Color::rgb(0.5, 0.5, 0.5)); }},
        {"content mode", [](Scene& s) { s.child->setContentMode(ContentMode::Center); }},
        {"asked to draw again", [](Scene& s) { s.child->setNeedsDisplay(); }},
        {"hidden", [](Scene& s) { s.child->setHidden(true); }},
        {"removed", [](Scene& s) { s.child->removeFromSuperview(); }},
        {"parent's alpha", [](Scene& s) { s.parent->setAlpha(0.6); }},
        {"parent's clipping", [](Scene& s) { s.parent->setClipsToBounds(false); }},
        {"parent's corner radius", [](Scene& s) { s.parent->setCornerRadius(30); }},
        {"parent's bounds origin", [](Scene& s) { s.parent->setBounds({0, 4, 120, 120}); }},
        {"parent moved", [](Scene& s) { s.parent->setFrame({21, 40, 120, 120}); }},
        {"parent's transform", [](Scene& s) { s.parent->setTransform(AffineTransform::scale(0.98, 0.98)); }},
    };
    // The child where it is painted at first, inside its border.
    const PixelRect child = pixelsOf({30, 50, 60, 60});
    const PixelRect bystander = pixelsOf({20, 220, 100, 40});
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        Scene s = scene();
        FrameDamage damage;
        ASSERT_TRUE(damage.update(*s.window, kScale, kWidth, kHeight).full) << "the first look damages everything";
        ASSERT_TRUE(damage.update(*s.window, kScale, kWidth, kHeight).isEmpty()) << "nothing changed yet";

        change.apply(s);
        const auto changed = damage.update(*s.window, kScale, kWidth, kHeight);
        EXPECT_TRUE(covers(changed, child)) << "the child's square is repainted" << describe(changed);
        EXPECT_FALSE(changed.full) << "a change of one view repaints that view";
        EXPECT_FALSE(covers(changed, bystander)) << "a view nothing changed is left alone";
        EXPECT_TRUE(damage.update(*s.window, kScale, kWidth, kHeight).isEmpty()) << "once seen, a change damages nothing more";
    }
}

// An edge that lies between pixels spills nothing into the next one; an edge inside a pixel, or
// a turned view's, antialiases one pixel further. The damage takes exactly that, so that an
// opaque view on the grid hides all of its own damage.
TEST(FrameDamage, AViewDamagesThePixelsItsEdgesTouch)
{
    struct Row {
        const char* name;
        Rect frame;
        AffineTransform transform;
        PixelRect damaged;
        bool exact;  // else the damage holds at least these pixels
    };
    const std::vector<Row> rows{
        {"on the pixel grid", {10, 10, 60, 60}, {}, pixelsOf({30, 50, 60, 60}), true},
        {"on half points, still whole pixels", {10.5, 10, 60, 60.5}, {}, {61, 100, 120, 121}, true},
        {"left and right edges inside pixels", {10.25, 10, 60, 60}, {}, {59, 100, 123, 120}, true},
        {"turned a half turn", {10, 10, 60, 60}, AffineTransform::rotation(std::numbers::pi), {59, 99, 122, 122}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s = scene();
        s.parent->setClipsToBounds(false);
        FrameDamage damage;
        damage.update(*s.window, kScale, kWidth, kHeight);
        s.child->setFrame(row.frame);
        s.child->setTransform(row.transform);
        damage.update(*s.window, kScale, kWidth, kHeight);
        s.child->setNeedsDisplay();
        const auto changed = damage.update(*s.window, kScale, kWidth, kHeight);
        ASSERT_EQ(changed.rects.size(), 1u) << describe(changed);
        if (row.exact)
            EXPECT_EQ(changed.rects.front(), row.damaged) << describe(changed);
        else
            EXPECT_TRUE(contains(changed.rects.front(), row.damaged)) << describe(changed);
    }
}

}

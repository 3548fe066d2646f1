/*
 * Checks the view tree without any touch driver: parent and child links, sibling order, tag
 * search, coordinate conversion, hit testing, layout passes and window notifications. Most tests
 * build a few bare views, change one thing and compare exact results. Siblings are listed from
 * back to front, and hit testing relies on that order to prefer the frontmost view. Small
 * subclasses record the hooks that the base class calls, so the tests can see when they run.
 */
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

TEST(ViewTree, AddingMovesViewBetweenSuperviewsAndRefusesCycles)
{
    auto a = View::make({0, 0, 100, 100});
    auto b = View::make({0, 0, 50, 50});
    auto child = View::make();
    ASSERT_TRUE(a->addSubview(child));
    // The child is not removed from its first parent beforehand; adding it elsewhere must detach
    // it, or it would be listed twice.
    ASSERT_TRUE(b->addSubview(child));
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(child->superview(), b);

    a->addSubview(b);
    // The chain is now a, b, child. Putting a under child would close a loop, so the call returns
    // false and the existing links stay as they were.
    EXPECT_FALSE(child->addSubview(a)) << "an ancestor cannot become a subview";
    EXPECT_FALSE(a->addSubview(a));
    EXPECT_EQ(b->superview(), a);
}

TEST(ViewTree, OrderingOperations)
{
    auto root = View::make();
    auto v1 = View::make(), v2 = View::make(), v3 = View::make(), v4 = View::make();
    root->addSubview(v1);
    root->addSubview(v2);
    root->insertSubview(v3, 0);
    // Index 0 is the back, so the order before this line is v3, v1, v2. Inserting v4 just above v1
    // gives v3, v1, v4, v2.
    root->insertSubviewAbove(v4, v1.get());
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{v3, v1, v4, v2}));
    root->bringSubviewToFront(v3.get());
    // v2 is already a subview, so this moves it: v1, v4, v2, v3 becomes v2, v1, v4, v3.
    root->insertSubviewBelow(v2, v1.get());
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{v2, v1, v4, v3}));
    v1->removeFromSuperview();
    EXPECT_EQ(root->subviews().size(), 3u);
    EXPECT_EQ(v1->superview(), nullptr);
}

TEST(ViewTree, ViewWithTagSearchesDepthFirstInOrder)
{
    auto root = View::make();
    auto first = View::make(), second = View::make(), grandchild = View::make();
    root->addSubview(first);
    root->addSubview(second);
    first->addSubview(grandchild);
    grandchild->setTag(7);
    second->setTag(7);
    // The first branch is searched to its end before the second is looked at, so the deeper
    // grandchild wins over the shallower view with the same tag.
    EXPECT_EQ(root->viewWithTag(7), grandchild);
    // The search includes the view it starts from, and a view whose tag was never set has tag 0.
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST(ViewGeometry, FrameCenterBoundsAndTransform)
{
    auto v = View::make({10, 20, 100, 50});
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
    v->setCenter({100, 100});
    EXPECT_EQ(v->frame(), (Rect{50, 75, 100, 50}));
    v->setTransform(AffineTransform::scale(2, 2));
    // The scale works about the centre, which stays at (100, 100). The size doubles to 200 by 100,
    // so the origin moves to (0, 50).
    EXPECT_EQ(v->frame(), (Rect{0, 50, 200, 100}));
    EXPECT_EQ(v->bounds().size, (Size{100, 50})) << "a transform leaves the bounds";
}

TEST(ViewGeometry, ConvertsPointsThroughOffsetsBoundsOriginsAndTransforms)
{
    auto root = View::make({0, 0, 375, 667});
    auto panel = View::make({20, 100, 200, 200});
    auto inner = View::make({10, 10, 50, 50});
    root->addSubview(panel);
    panel->addSubview(inner);
    // A null target means the top of the tree. Each origin on the way up is added: x 5 + 10 + 20 =
    // 35 and y 5 + 10 + 100 = 115.
    EXPECT_EQ(inner->convertPoint({5, 5}, nullptr), (Point{35, 115}));
    EXPECT_EQ(root->convertPoint({35, 115}, inner.get()), (Point{5, 5}));

    panel->setBounds({0, 40, 200, 200});  // scrolled by 40
    // The panel's bounds origin is subtracted on the way out, so y becomes 115 - 40 = 75.
    EXPECT_EQ(inner->convertPoint({5, 5}, root.get()), (Point{35, 75}));
    EXPECT_EQ(inner->convertPointFrom({35, 75}, nullptr), (Point{5, 5}));

    inner->setTransform(AffineTransform::scale(2, 2));
    // The centre stays; (0,0) of the inner view sits 50 points left/up of it.
    const Point topLeft = inner->convertPoint({0, 0}, panel.get());
    // The inner view's centre is at 35 in the panel, and its half width of 25 doubles to 50, so
    // the corner lands at 35 - 50 = -15.
    EXPECT_DOUBLE_EQ(topLeft.x, -15);
    EXPECT_DOUBLE_EQ(topLeft.y, -15);
    EXPECT_EQ(inner->convertRect({0, 0, 50, 50}, panel.get()), (Rect{-15, -15, 100, 100}));
}

// The change is applied to the cover alone, but the expected hit is the cover's child or the view
// below. A false case therefore shows that an excluded view takes its whole subtree out of hit
// testing.
struct HitCase {
    const char* name;
    void (*setUp)(View& cover);
    bool coverReceives;
};

class HitTesting : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTesting, InvisibleOrInertViewsLetTouchesThrough)
{
    auto root = View::make({0, 0, 300, 300});
    auto below = View::make({0, 0, 100, 100});
    auto cover = View::make({0, 0, 100, 100});
    auto coverChild = View::make({0, 0, 100, 100});
    root->addSubview(below);
    root->addSubview(cover);
    cover->addSubview(coverChild);
    GetParam().setUp(*cover);
    auto hit = root->hitTest({50, 50});
    if (GetParam().coverReceives)
        EXPECT_EQ(hit, coverChild);
    else
        EXPECT_EQ(hit, below);
}

// The two alpha cases bracket the cut-off: 0.005 counts as invisible and 0.02 does not. In the
// last case the child moves along with its parent, away from the tested point.
INSTANTIATE_TEST_SUITE_P(Cases, HitTesting,
                         ::testing::Values(HitCase{"visible", [](View&) {}, true},
                                           HitCase{"hidden", [](View& v) { v.setHidden(true); }, false},
                                           HitCase{"transparent", [](View& v) { v.setAlpha(0.005); }, false},
                                           HitCase{"faint", [](View& v) { v.setAlpha(0.02); }, true},
                                           HitCase{"inert", [](View& v) { v.setUserInteractionEnabled(false); }, false},
                                           HitCase{"moved away", [](View& v) { v.setFrame({150, 150, 100, 100}); }, false}),
                         [](const auto& testInfo) {
                             // GoogleTest does not allow spaces in test names, so "moved away" is
                             // registered as "moved_away".
                             std::string n = testInfo.param.name;
                             for (char& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n;
                         });

TEST(HitTesting, SubviewOutsideItsSuperviewIsNotHit)
{
    auto root = View::make({0, 0, 300, 300});
    auto box = View::make({0, 0, 50, 50});
    auto overhang = View::make({40, 40, 50, 50});
    root->addSubview(box);
    box->addSubview(overhang);
    // The overhang spans 40 to 90 in the root, but its parent ends at 50. The point (45, 45) is
    // inside both, while (70, 70) misses the parent, so the child is never considered and the root
    // is hit.
    EXPECT_EQ(root->hitTest({45, 45}), overhang);
    EXPECT_EQ(root->hitTest({70, 70}), root);
}

class LayoutCounter : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST(ViewLayout, LayoutRunsOnceAtFirstAndAgainAfterResizeOrRequest)
{
    auto v = std::make_shared<LayoutCounter>(Rect{0, 0, 10, 10});
    // A new view starts out needing layout. The first call runs it and clears the need, so the
    // second does nothing.
    v->layoutIfNeeded();
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame({5, 5, 10, 10});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1) << "moving is not resizing";
    v->setFrame({5, 5, 20, 10});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
    v->setNeedsLayout();
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 3);
}

class WindowWatcher : public View {
public:
    // Records whether a window is present at the time of the call, so the window link must already
    // be updated when the hook runs.
    void didMoveToWindow() override { windows.push_back(window() != nullptr); }
    std::vector<bool> windows;
};

TEST(ViewTree, WindowHooksFollowTheWholeSubtree)
{
    auto window = Window::make();
    auto container = View::make();
    auto watcher = std::make_shared<WindowWatcher>();
    container->addSubview(watcher);
    EXPECT_TRUE(watcher->windows.empty());
    // Only the container is moved, so the hook has to be passed down to the watcher. Adding the
    // watcher earlier, with no window involved, did not trigger it.
    window->addSubview(container);
    container->removeFromSuperview();
    EXPECT_EQ(watcher->windows, (std::vector<bool>{true, false}));
    EXPECT_EQ(watcher->window(), nullptr);
}

}
}

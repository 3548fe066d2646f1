/*
 * Checks the free functions that read and change a view's frame, tag views with names and search
 * among subviews. The frame setters compute a new origin or size from the current frame, so the
 * steps of that test build on each other. Name tags are kept by view address, which is why one
 * test covers what happens when an address is used again.
 */
#include "platform/ui/View.h"
#include "kit/ViewFrame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

using platform::Rect;
using platform::ui::View;
using namespace vq;

TEST(ViewFrame, SettersChangeOnlyTheNamedValue)
{
    auto v = View::make({10, 20, 30, 40});
    // Edges and centres move the view and keep its size: right 100 with width 30 gives x 70,
    // bottom 100 with height 40 gives y 60.
    setRight(*v, 100);
    EXPECT_EQ(v->frame(), (Rect{70, 20, 30, 40}));
    setBottom(*v, 100);
    EXPECT_EQ(v->frame(), (Rect{70, 60, 30, 40}));
    setWidth(*v, 50);
    setX(*v, 0);
    EXPECT_EQ(v->frame(), (Rect{0, 60, 50, 40}));
    // The centre at 0 puts the top half the height above it, at -20.
    setCenterY(*v, 0);
    EXPECT_EQ(v->frame(), (Rect{0, -20, 50, 40}));
    setOrgin(*v, {1, 2});
    EXPECT_EQ(orgin(*v), origin(*v));
    EXPECT_EQ(right(*v), 51);
    EXPECT_EQ(bottom(*v), 42);
}

TEST(ViewFrame, NameTagsSearchDepthFirstInSubviewOrder)
{
    auto root = View::make();
    auto first = View::make();
    auto grandchild = View::make();
    auto second = View::make();
    root->addSubview(first);
    root->addSubview(second);
    first->addSubview(grandchild);
    // The grandchild and the second child share a name. The search goes down into the first child
    // before it reaches the second, so the deeper view is found.
    setNametag(*grandchild, "x");
    setNametag(*second, "x");
    EXPECT_EQ(viewWithNameTag(*root, "x"), grandchild);
    EXPECT_EQ(viewNamed(*root, std::nullopt), nullptr);
    EXPECT_EQ(viewNamed(*root, "y"), nullptr);
    EXPECT_EQ(getNametag(*second), "x");
    // The search begins with the view it is given, not with its children.
    setNametag(*root, "root");
    EXPECT_EQ(viewWithNameTag(*root, "root"), root);
}

TEST(ViewFrame, NameOfAGoneViewIsNotInherited)
{
    // Name tags are found by the view's address. Both views are placed in one buffer, so the new
    // one takes the gone one's address whatever the allocator (or a sanitizer's quarantine) does.
    alignas(View) std::byte storage[sizeof(View)];
    // The buffer belongs to the stack frame, so the deleter only runs the destructor and must not
    // free memory. The inner block below ends the first view's life before the second is built in
    // the same bytes.
    const auto placed = [&storage] { return std::shared_ptr<View>(new (storage) View(), [](View* v) { v->~View(); }); };
    {
        auto gone = placed();
        setNametag(*gone, "old");
        ASSERT_EQ(getNametag(*gone), "old");
    }
    auto fresh = placed();
    // Without the same address the checks below would pass without testing anything.
    ASSERT_EQ(static_cast<void*>(fresh.get()), static_cast<void*>(storage));
    EXPECT_EQ(getNametag(*fresh), std::nullopt);
    EXPECT_EQ(viewWithNameTag(*fresh, "old"), nullptr);
}

TEST(ViewFrame, LastSubviewOnXKeepsTheEarlierOfATie)
{
    auto root = View::make();
    EXPECT_EQ(lastSubviewOnX(*root), nullptr);
    auto a = View::make({50, 0, 1, 1});
    auto b = View::make({50, 9, 1, 1});
    auto c = View::make({10, 5, 1, 1});
    for (const auto& v : {a, b, c})
        root->addSubview(v);
    // Two views share x 50 and the one added first is returned. On y the values are 0, 9 and 5, so
    // there the second view wins without a tie.
    EXPECT_EQ(lastSubviewOnX(*root), a);
    EXPECT_EQ(lastSubviewOnY(*root), b);
    removeAllSubviews(*root);
    EXPECT_TRUE(root->subviews().empty());
}

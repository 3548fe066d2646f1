#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

// A rectangle of a frame's pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Which pixels of a view tree's painted frame may differ from the frame painted last. Each look
// notes, for every view that paints, where it shows (its drawing area in the frame's pixels) and
// everything the renderer reads of it: its place and transform on screen, size, alpha and those
// of its ancestors, colours, border, clipping, content mode and its requests to be drawn again
// (setNeedsDisplay, which every view that draws itself calls when its drawing changes). A view
// that appeared, went or changed damages where it showed and where it shows now. When unsure
// (the first look, another tree, scale or size, views that changed their order) the whole frame
// is damaged. While no view changed (View::changeCount) and no animation moves any, the tree is
// not walked again: nothing is damaged.
class FrameDamage {
public:
    struct Damage {
        bool full = false;
        std::vector<PixelRect> rects;  // when not full: disjoint, inside the frame
        bool isEmpty() const { return !full && rects.empty(); }
    };

    // Looks at the tree as it shows now (laid out, animations where the clock has them) painted
    // at `scale` into a frame of `width` x `height` pixels, and remembers it for the next look.
    Damage update(ui::View& root, double scale, int width, int height);
    // The next look damages the whole frame (the frame was painted over).
    void invalidate() { m_valid = false; }

private:
    struct Record {
        const ui::View* view = nullptr;
        std::weak_ptr<const ui::View> identity;  // tells a view from a new one at the same address
        std::uint64_t state = 0;
        PixelRect area;
    };
    struct Placement;

    void walk(ui::View&, const Placement&);
    PixelRect areaOf(ui::View&, const Placement&) const;
    const Record* previous(const ui::View*, const std::weak_ptr<const ui::View>&, std::size_t& index) const;

    std::vector<Record> m_records;
    std::vector<Record> m_previous;
    std::unordered_map<const ui::View*, std::size_t> m_previousIndex;
    bool m_valid = false;
    // What the last look saw: no view changed nor moved since means nothing to look at again.
    std::uint64_t m_changeCount = 0;
    bool m_moving = false;
    const ui::View* m_root = nullptr;
    double m_scale = 0;
    int m_width = 0, m_height = 0;
};

}

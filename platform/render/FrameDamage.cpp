/*
 * Finds the pixels to repaint by comparing the records of the last look at the view tree with
 * those of this one. update() swaps the two lists, walk() fills the new one in painting order with
 * a state hash and a pixel area for the views that paint, and previous() pairs a view with its old
 * record. The differences become rectangles, joined where they touch, or a full repaint when they
 * cover enough of the frame. The index over the old records has to be ready before walk() starts,
 * because walk() takes unchanged areas from it.
 */
#include "platform/render/FrameDamage.h"

#include "platform/render/PaintedGeometry.h"
#include "platform/ui/ViewAnimations.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <typeinfo>

namespace platform {

namespace {

// Past this many separate rectangles their union is repainted as one.
constexpr std::size_t kMostRects = 8;
// A damage covering this share of the frame is repainted whole.
constexpr double kFullShare = 0.7;

// Folds a view's state into 64 bits, so two looks compare one number instead of a list of fields.
// The order of the add calls is part of the result.
class StateHash {
public:
    explicit StateHash(std::uint64_t seed) : m_value(seed) {}

    StateHash& add(std::uint64_t bits)
    {
        // splitmix64's finaliser over the running value.
        std::uint64_t z = m_value ^ (bits + 0x9e3779b97f4a7c15ull + (m_value << 6) + (m_value >> 2));
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        m_value = z ^ (z >> 31);
        return *this;
    }
    // Doubles are compared by their bits: 0.0 and -0.0 differ, which at worst repaints a view that
    // looks the same.
    StateHash& add(double value) { return add(std::bit_cast<std::uint64_t>(value)); }
    StateHash& add(bool value) { return add(std::uint64_t{value}); }
    StateHash& add(const Rect& r) { return add(r.x()).add(r.y()).add(r.width()).add(r.height()); }
    StateHash& add(const Color& c) { return add(c.red).add(c.green).add(c.blue).add(c.alpha); }
    StateHash& add(const AffineTransform& t) { return add(t.a).add(t.b).add(t.c).add(t.d).add(t.tx).add(t.ty); }

    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value;
};

// Whole pixels covering the rectangle and one more around it (antialiased edges), inside
// the clip. A rectangle of a drawing square on the pixel grid (`onGrid`) spills nothing over
// an edge that lies between pixels: an opaque view there hides all of its damage.
PixelRect pixelsOf(const Rect& r, const PixelRect& clip, bool onGrid = false)
{
    // A NaN edge would pass through min and max below unclamped, and casting it to int is
    // undefined.
    if (r.isEmpty() || !painted::hasFiniteEdges(r))
        return {};
    // A left edge at 10.4 gives pixel 9: floor to 10, then one more. A left edge at exactly 10
    // gives 10 on the grid and 9 otherwise.
    const auto spill = [onGrid](double edge) { return onGrid && edge == std::round(edge) ? 0.0 : 1.0; };
    const double left = std::max(std::floor(r.minX()) - spill(r.minX()), double(clip.x));
    const double top = std::max(std::floor(r.minY()) - spill(r.minY()), double(clip.y));
    const double right = std::min(std::ceil(r.maxX()) + spill(r.maxX()), double(clip.x + clip.width));
    const double bottom = std::min(std::ceil(r.maxY()) + spill(r.maxY()), double(clip.y + clip.height));
    if (right <= left || bottom <= top)
        return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

bool touch(const PixelRect& a, const PixelRect& b)
{
    // The comparisons are inclusive, so rectangles sharing only an edge or a corner count: {0, 0,
    // 10, 10} and {10, 0, 5, 5} are joined into {0, 0, 15, 10}.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

PixelRect unite(const PixelRect& a, const PixelRect& b)
{
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

// Joins rectangles that touch until none do.
std::vector<PixelRect> coalesce(std::vector<PixelRect> rects)
{
    std::vector<PixelRect> joined;
    for (const PixelRect& rect : rects) {
        PixelRect grown = rect;
        bool merged = true;
        // A union can reach rectangles that neither part touched, so the search starts again after
        // every merge. The break is needed because erase invalidates the iterator. When the loop
        // ends, nothing in joined touches grown, which keeps the list disjoint.
        while (merged) {
            merged = false;
            for (auto it = joined.begin(); it != joined.end(); ++it) {
                if (touch(*it, grown)) {
                    grown = unite(*it, grown);
                    joined.erase(it);
                    merged = true;
                    break;
                }
            }
        }
        joined.push_back(grown);
    }
    if (joined.size() > kMostRects) {
        PixelRect all = joined.front();
        for (const PixelRect& rect : joined)
            all = unite(all, rect);
        joined.assign(1, all);
    }
    return joined;
}

// Whether the view paints nothing of its own: a plain view with no background and no border.
bool paintsNothingItself(const ui::View& view)
{
    // The exact type is compared because a subclass may draw things its background and border do
    // not tell of; such a view gets a record even when both are clear.
    return typeid(view) == typeid(ui::View) && view.backgroundColor().isClear()
        && (view.borderWidth() <= 0 || view.borderColor().isClear());
}

}

// Where a view lands in the frame and what it inherits from its ancestors.
struct FrameDamage::Placement {
    ui::animations::Presentation shown;
    AffineTransform toFrame;       // the view's coordinates to the frame's pixels
    PixelRect clip;                // what its ancestors' clipping leaves of the frame
    std::uint64_t inherited = 0;   // its ancestors' alphas and clipping
};

FrameDamage::Damage FrameDamage::update(ui::View& root, double scale, int width, int height)
{
    const bool sameFrame = m_valid && m_root == &root && m_scale == scale && m_width == width && m_height == height;
    // An animation that ended since the last look still needs its last frame.
    const bool moving = ui::animations::running();
    const std::uint64_t changes = ui::View::changeCount();
    if (sameFrame && !moving && !m_moving && changes == m_changeCount)
        return {};
    m_changeCount = changes;
    m_moving = moving;
    // The last look's records become the ones to compare with, and the older list is emptied for
    // reuse. The early return above must come before this, as it relies on the records staying in
    // place.
    m_previous.swap(m_records);
    m_records.clear();
    m_previousIndex.clear();
    const bool comparable = sameFrame;
    // For a frame that cannot be compared the index stays empty, so previous() finds nothing and
    // walk() measures every area anew.
    if (comparable) {
        for (std::size_t i = 0; i < m_previous.size(); ++i)
            m_previousIndex.emplace(m_previous[i].view, i);
    }
    m_root = &root;
    m_scale = scale;
    m_width = width;
    m_height = height;
    m_valid = true;

    const PixelRect frame{0, 0, width, height};
    // A root that is not painted leaves no records, so everything the last look recorded is
    // damaged as gone.
    if (!root.isHidden() && root.alpha() >= painted::kMinimumAlpha) {
        Placement placement;
        placement.shown = painted::shownNow(root);
        // The bounds' origin moves to pixel (0, 0) before scaling: with bounds starting at (10, 0)
        // and a scale of 2, the point (15, 4) lands on pixel (10, 8).
        placement.toFrame = AffineTransform::translation(-placement.shown.bounds.x(), -placement.shown.bounds.y())
                                .concat(AffineTransform::scale(scale, scale));
        placement.clip = frame;
        walk(root, placement);
    }

    Damage damage;
    // This test comes after the walk so that a full repaint also leaves records for the next look
    // to compare with.
    if (!comparable) {
        damage.full = true;
        return damage;
    }
    std::vector<PixelRect> rects;
    std::vector<bool> seen(m_previous.size(), false);
    // Old indices have to rise along the new list. If A, B, C were 0, 1, 2 and now come as A, C,
    // B, then B's 1 follows C's 2 and the whole frame is damaged. Added views have no old index
    // and removed ones only leave gaps, so neither breaks the order.
    std::size_t lastIndex = 0;
    bool first = true;
    for (const Record& record : m_records) {
        std::size_t index = 0;
        const Record* before = previous(record.view, record.identity, index);
        if (!before) {
            rects.push_back(record.area);
            continue;
        }
        seen[index] = true;
        // Views that stay must stay in the same order: one painted above another now.
        if (!first && index < lastIndex) {
            damage.full = true;
            return damage;
        }
        first = false;
        lastIndex = index;
        if (before->state != record.state) {
            // The old place has to show again what lay beneath, and the new place has to show the
            // view.
            rects.push_back(before->area);
            rects.push_back(record.area);
        }
    }
    // Old records that nothing matched belong to views that went, were hidden or no longer show a
    // pixel.
    for (std::size_t i = 0; i < m_previous.size(); ++i)
        if (!seen[i])
            rects.push_back(m_previous[i].area);

    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.isEmpty(); }), rects.end());
    damage.rects = coalesce(std::move(rects));
    // The joined rectangles do not overlap, so no pixel is counted twice. In a frame of 100 x 100,
    // 7,500 damaged pixels make it full and 6,000 do not.
    double area = 0;
    for (const PixelRect& r : damage.rects)
        area += double(r.width) * r.height;
    if (area >= kFullShare * width * height) {
        damage.full = true;
        damage.rects.clear();
    }
    return damage;
}

const FrameDamage::Record* FrameDamage::previous(const ui::View* view, const std::weak_ptr<const ui::View>& identity,
                                                 std::size_t& index) const
{
    const auto found = m_previousIndex.find(view);
    if (found == m_previousIndex.end())
        return nullptr;
    const Record& record = m_previous[found->second];
    // Neither owner ordering before the other means both share one control block. This works even
    // after the old view is destroyed, and the stored weak_ptr keeps that block from being reused
    // by a new view at the same address.
    if (record.identity.owner_before(identity) || identity.owner_before(record.identity))
        return nullptr;
    index = found->second;
    return &record;
}

void FrameDamage::walk(ui::View& view, const Placement& placement)
{
    const auto& shown = placement.shown;
    // A plain container gets no record, yet moving or fading it is still noticed: its subviews
    // carry its transform, clip and alpha in their own state.
    if (!paintsNothingItself(view)) {
        StateHash state(placement.inherited);
        state.add(std::uint64_t(typeid(view).hash_code()))
            .add(placement.toFrame)
            .add(shown.bounds)
            .add(shown.alpha)
            .add(view.backgroundColor())
            .add(view.borderColor())
            .add(view.borderWidth())
            .add(view.cornerRadius())
            .add(view.clipsToBounds())
            .add(view.tintColor())
            .add(std::uint64_t(view.contentMode()))
            .add(std::uint64_t(view.displayRequests()))
            .add(std::uint64_t(placement.clip.x))
            .add(std::uint64_t(placement.clip.y))
            .add(std::uint64_t(placement.clip.width))
            .add(std::uint64_t(placement.clip.height));
        Record record{&view, view.weak_from_this(), state.value(), {}};
        std::size_t index = 0;
        const Record* before = previous(&view, record.identity, index);
        // The drawing area follows from what the state holds: a view that did not change
        // keeps it (a label's lines are not measured again).
        record.area = before && before->state == record.state ? before->area : areaOf(view, placement);
        // A view without visible pixels is left out. If it had a record before, update() finds
        // that one unmatched and damages the old area.
        if (!record.area.isEmpty())
            m_records.push_back(std::move(record));
    }

    if (view.subviews().empty())
        return;
    Placement inner;
    inner.clip = placement.clip;
    if (view.clipsToBounds()) {
        // This clip keeps the extra pixel around the edges, so antialiased edge pixels of the
        // subviews stay inside it.
        inner.clip = pixelsOf(placement.toFrame.apply(shown.bounds), placement.clip);
        if (inner.clip.isEmpty())
            return;
    }
    StateHash inherited(placement.inherited);
    // Alphas are chained into the hash, not multiplied: a fade of one ancestor changes the state
    // of every recorded view below it.
    inherited.add(shown.alpha).add(view.clipsToBounds());
    if (view.clipsToBounds())
        inherited.add(view.cornerRadius()).add(shown.bounds).add(placement.toFrame);
    inner.inherited = inherited.value();
    for (const auto& subview : view.subviews()) {
        inner.shown = painted::shownNow(*subview);
        if (subview->isHidden() || inner.shown.alpha < painted::kMinimumAlpha)
            continue;
        // A point goes from the subview to its superview first and from there to the frame; the
        // other order would apply the frame's scale too early.
        inner.toFrame = painted::toSuperview(inner.shown).concat(placement.toFrame);
        walk(*subview, inner);
    }
}

PixelRect FrameDamage::areaOf(ui::View& view, const Placement& placement) const
{
    const Rect own = painted::ownDrawingArea(view, placement.shown.bounds);
    return pixelsOf(placement.toFrame.apply(own), placement.clip, painted::squareOnGrid(placement.toFrame));
}

}

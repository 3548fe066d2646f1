/*
 * Keeps the state of a view tree and guards each way of changing it. Setters of place and alpha
 * check the thread, let the animation recorder save the old state, then write through change(),
 * which counts a change when the value differs. Insertions pass canAdopt() and end in adopt(),
 * which unhooks the view from its old parent, links it and tells the subtree if its window
 * changed. Only centre, bounds and transform are stored; frames, hit tests and conversions are
 * worked out from them.
 */
#include "platform/ui/View.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>

namespace platform::ui {

namespace {

int s_animationsInFlight = 0;
// Views are made and dropped on other threads too (pictures drawn off screen).
std::atomic<std::uint64_t> s_changeCount{0};
// The timing of the animation whose changes are running (main thread).
std::optional<AnimationTiming> s_changesTiming;

// Mixes each matrix entry on its own, so a turn is not shown as a rotation: halfway from identity
// to a half turn, a and d go from 1 to -1 and are both 0, which shrinks the view to a point.
AffineTransform between(const AffineTransform& from, const AffineTransform& to, double progress)
{
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return {mix(from.a, to.a), mix(from.b, to.b), mix(from.c, to.c), mix(from.d, to.d), mix(from.tx, to.tx), mix(from.ty, to.ty)};
}

// Counts an animation as in flight for as long as its completion is pending, also when the run
// loop drops the call (a test's reset).
struct InFlight {
    InFlight() { ++s_animationsInFlight; }
    ~InFlight() { --s_animationsInFlight; }
    // A copy would count down twice for one count up, so the closure in animate() shares one
    // instance through a shared_ptr.
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

}

View::View(const Rect& frame)
{
    // Needed besides setFrame(), which counts nothing when the frame is empty and so equal to the
    // initial state.
    noteChange();
    setFrame(frame);
}

// A new view may take a dropped one's address.
View::~View()
{
    noteChange();
}

std::uint64_t View::changeCount()
{
    // Relaxed order is enough, as the number is only compared with an earlier reading and does not
    // publish other data between threads.
    return s_changeCount.load(std::memory_order_relaxed);
}

void View::noteChange()
{
    s_changeCount.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<View> View::make(const Rect& frame)
{
    return std::make_shared<View>(frame);
}

Rect View::frame() const
{
    // The transform acts around the centre, so the rectangle is first laid around the origin.
    // Bounds of 100 x 50 with centre (60, 45) give (-50, -25, 100, 50), then the frame (10, 20,
    // 100, 50). The bounds' origin plays no part.
    const Rect local{-m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height()};
    if (m_transform.isIdentity())
        return local.offsetBy(m_center.x, m_center.y);
    return m_transform.apply(local).offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame)
{
    checkThread();
    // Has to come before the first write: it saves the present state as the animation's starting
    // point.
    animations::willChange(*this);
    change(m_center, frame.center());
    // Under a transform the frame's size is not the bounds' size, so only the centre is taken from
    // the frame and the given size is ignored.
    if (m_transform.isIdentity() && frame.size != m_bounds.size) {
        noteChange();
        m_bounds.size = frame.size;
        setNeedsLayout();
    }
}

void View::setBounds(const Rect& bounds)
{
    checkThread();
    animations::willChange(*this);
    // Compared before the write, after which both sizes would be equal. A new origin alone shifts
    // the subviews through toSuperviewTransform() and needs no layout.
    const bool resized = bounds.size != m_bounds.size;
    change(m_bounds, bounds);
    if (resized)
        setNeedsLayout();
}

void View::setCenter(Point center)
{
    checkThread();
    animations::willChange(*this);
    change(m_center, center);
}

void View::setTransform(const AffineTransform& transform)
{
    checkThread();
    animations::willChange(*this);
    // Inside animate() the move starts from what shows now, so a second animation takes over
    // midway without a jump. That value depends on the old timing, start and target, so it is read
    // before any of them is overwritten. Setting an equal value leaves a running move alone;
    // setting one outside animate() ends it.
    if (s_changesTiming && !(transform == m_transform)) {
        m_transformFrom = presentationTransform();
        m_transformTiming = s_changesTiming;
    } else if (!s_changesTiming) {
        m_transformTiming.reset();
    }
    change(m_transform, transform);
}

AffineTransform View::presentationTransform() const
{
    if (!m_transformTiming)
        return m_transform;
    return between(m_transformFrom, m_transform, m_transformTiming->progress(Clock::shared().now()));
}

Color View::tintColor() const
{
    for (const View* v = this; v; v = v->superview().get())
        if (v->m_tintColor)
            return *v->m_tintColor;
    return Color::rgb(0, 122 / 255.0, 1);
}

void View::setAlpha(double alpha)
{
    checkThread();
    animations::willChange(*this);
    // Clamped before the comparison: asking for 1.5 on a view whose alpha is 1 is no change and
    // starts no move.
    const double clamped = std::clamp(alpha, 0.0, 1.0);
    if (s_changesTiming && clamped != m_alpha) {
        m_alphaFrom = presentationAlpha();
        m_alphaTiming = s_changesTiming;
    } else if (!s_changesTiming) {
        m_alphaTiming.reset();
    }
    change(m_alpha, clamped);
}

double View::presentationAlpha() const
{
    if (!m_alphaTiming)
        return m_alpha;
    // Fading from 1 to 0 with progress at 0.25 gives 1 + (0 - 1) * 0.25 = 0.75.
    return m_alphaFrom + (m_alpha - m_alphaFrom) * m_alphaTiming->progress(Clock::shared().now());
}

void View::setHidden(bool hidden)
{
    // Hiding has no timing of its own, so it takes effect at once even inside animate().
    change(m_hidden, hidden);
}

bool View::canAdopt(const std::shared_ptr<View>& view) const
{
    // Both trees change: the parent's and the child's old one.
    checkThread();
    if (view)
        view->checkThread();
    // A view that is already a child passes, which lets the insert calls reorder children.
    return view && view.get() != this && !isDescendantOf(view.get());
}

bool View::addSubview(const std::shared_ptr<View>& view)
{
    // The count may include the view itself when it is already a child. With three children the
    // index is 3, and adopt() cuts it to 2 once the view is out, which is still the last place.
    return insertSubview(view, m_subviews.size());
}

bool View::insertSubview(const std::shared_ptr<View>& view, std::size_t index)
{
    if (!canAdopt(view))
        return false;
    // For a view that is already a child, the index counts without it: moving A to 1 in A, B, C
    // gives B, A, C.
    adopt(view, index);
    return true;
}

bool View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling)
{
    if (!canAdopt(view))
        return false;
    // Taken out before the search, or the sibling's index would be off by one afterwards. Putting
    // A above B in A, B, C finds B at 0 and inserts at 1, giving B, A, C; with A still in, B would
    // be at 1 and A would land behind C in the list.
    if (view->superview().get() == this)
        detach(view.get());
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view in front of all others. The same happens when the sibling
    // is the view itself, which is no longer in the list.
    adopt(view, it == m_subviews.end() ? m_subviews.size() : std::size_t(it - m_subviews.begin()) + 1);
    return true;
}

bool View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling)
{
    if (!canAdopt(view))
        return false;
    if (view->superview().get() == this)
        detach(view.get());
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    // Here an unknown sibling means the back, the opposite end from insertSubviewAbove().
    adopt(view, it == m_subviews.end() ? 0 : std::size_t(it - m_subviews.begin()));
    return true;
}

void View::adopt(const std::shared_ptr<View>& view, std::size_t index)
{
    // Read while the old parent is still linked, since window() finds the window by climbing the
    // superviews.
    const auto oldWindow = view->window();
    if (auto old = view->superview())
        old->detach(view.get());
    // Limited only after the detach, which shortens this list when the view was already a child.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), view);
    noteChange();
    // Linked before the hooks run, so that they can already reach the new superview and its
    // window.
    view->m_superview = weak_from_this();
    didAddSubview(view.get());
    view->didMoveToSuperview();
    if (view->window() != oldWindow)
        view->notifyWindowChange();
    // In a window, the pass this schedules also reaches a layout the new child was still waiting
    // for.
    setNeedsLayout();
}

void View::detach(View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // The hook sees the view still linked and listed. It must not change m_subviews, because the
    // iterator is used again right after. Callers have to hold the view too: the erase drops this
    // list's reference, and the view is written to afterwards.
    willRemoveSubview(view);
    m_subviews.erase(it);
    noteChange();
    view->m_superview.reset();
}

void View::removeFromSuperview()
{
    checkThread();
    auto parent = superview();
    if (!parent)
        return;
    // The parent's list may hold the last reference, and the hooks below still run on this view.
    auto self = shared_from_this();
    const bool hadWindow = window() != nullptr;
    // Focus is given up while the view is still in the tree; once detached, focusSlot() would no
    // longer lead to the window's slot.
    FocusSlot& slot = focusSlot();
    if (Responder* focused = slot.holder(); focused && focused->isWithin(*this))
        forceResignFirstResponder(slot);
    parent->detach(this);
    didMoveToSuperview();
    if (hadWindow)
        notifyWindowChange();
}

void View::notifyWindowChange()
{
    carryFocus();
    didMoveToWindow();
    // A copy, since the hooks may add or remove subviews during the walk. Parents hear of the new
    // window before their children.
    const auto children = m_subviews;
    for (const auto& child : children)
        child->notifyWindowChange();
}

void View::bringSubviewToFront(const View* view)
{
    checkThread();
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // The end of the list is the front, which hitTest() asks first. The copy keeps the view alive
    // between erase and push_back.
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.push_back(std::move(keep));
    noteChange();
}

void View::sendSubviewToBack(const View* view)
{
    checkThread();
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), std::move(keep));
    noteChange();
}

std::shared_ptr<View> View::viewWithTag(long tag)
{
    return findViewWithTag(tag);
}

std::shared_ptr<View> View::findViewWithTag(long tag)
{
    // Tags start at 0, so a search for 0 finds the first view without a tag of its own, often the
    // one asked.
    if (m_tag == tag)
        return shared_from_this();
    for (const auto& child : m_subviews)
        if (auto found = child->findViewWithTag(tag))
            return found;
    return nullptr;
}

bool View::isDescendantOf(const View* ancestor) const
{
    if (!ancestor)
        return false;
    // Starts at the superview, so a view is not its own descendant; isWithin() adds that case.
    for (auto v = superview(); v; v = v->superview())
        if (v.get() == ancestor)
            return true;
    return false;
}

FocusSlot& View::focusSlot()
{
    if (auto w = window())
        return w->focus();
    return Responder::focusSlot();
}

std::shared_ptr<Window> View::window() const
{
    const View* root = this;
    std::shared_ptr<View> up = superview();
    while (up) {
        root = up.get();
        up = up->superview();
    }
    auto* window = dynamic_cast<const Window*>(root);
    if (!window)
        return nullptr;
    // The dynamic_cast above has proved the type, so a static cast will do. shared_from_this()
    // requires that the window is owned by a shared_ptr.
    return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(window->shared_from_this()));
}

void View::setNeedsLayout()
{
    checkThread();
    // Ancestors need no mark, because layoutIfNeeded() walks the whole subtree even below views
    // with nothing pending. Without a window the flag waits for a later pass.
    m_needsLayout = true;
    if (auto w = window())
        w->scheduleLayoutPass();
}

void View::layoutIfNeeded()
{
    checkThread();
    if (m_needsLayout) {
        // Cleared before the layout code runs, so a setNeedsLayout() made from inside it survives
        // for the next pass.
        m_needsLayout = false;
        auto controller = m_viewController.lock();
        if (controller)
            controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) {
            controller->viewDidLayoutSubviews();
            controller->adjustScrollViewInsets();
        }
    }
    // Copied after layoutSubviews(), so children it added are laid out in this same pass.
    const auto children = m_subviews;
    for (const auto& child : children)
        child->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const
{
    return m_bounds.size;
}

void View::sizeToFit()
{
    const Rect f = frame();
    // The origin stays and the centre moves: a frame of (10, 20, 100, 50) fitted to 60 x 30 takes
    // its centre from (60, 45) to (40, 35).
    setFrame({f.origin, sizeThatFits(m_bounds.size)});
}

void View::draw(GraphicsContext&, const Rect&) {}

AffineTransform View::toSuperviewTransform() const
{
    // Moves the middle of the bounds to the origin, transforms, then moves it to the centre. With
    // bounds (0, 30, 100, 50), centre (60, 45) and no transform, the point (0, 30) becomes (-50,
    // -25) and then (10, 20), the frame's corner.
    return AffineTransform::translation(-m_bounds.x() - m_bounds.width() / 2, -m_bounds.y() - m_bounds.height() / 2)
        .concat(m_transform)
        .concat(AffineTransform::translation(m_center.x, m_center.y));
}

AffineTransform View::toRootTransform() const
{
    // The root's own frame is not part of window coordinates: they are the root's bounds.
    AffineTransform t;
    const View* v = this;
    for (auto parent = v->superview(); parent; parent = parent->superview()) {
        t = t.concat(v->toSuperviewTransform());
        v = parent.get();
    }
    // After the loop v is the root, whose centre and transform are left out; only its bounds'
    // origin is taken off.
    return t.concat(AffineTransform::translation(-v->m_bounds.x(), -v->m_bounds.y()));
}

Point View::convertPoint(Point p, const View* to) const
{
    // Both views are measured from their own root, so the result has meaning only when they share
    // one.
    const Point inRoot = toRootTransform().apply(p);
    return to ? to->toRootTransform().inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFrom(Point p, const View* from) const
{
    const Point inRoot = from ? from->toRootTransform().apply(p) : p;
    return toRootTransform().inverted().apply(inRoot);
}

Rect View::convertRect(const Rect& r, const View* to) const
{
    // The whole path is joined into one matrix, so the rectangle is mapped once and not by way of
    // another rectangle in root coordinates.
    AffineTransform t = toRootTransform();
    if (to)
        t = t.concat(to->toRootTransform().inverted());
    return t.apply(r);
}

Rect View::convertRectFrom(const Rect& r, const View* from) const
{
    AffineTransform t = from ? from->toRootTransform() : AffineTransform{};
    t = t.concat(toRootTransform().inverted());
    return t.apply(r);
}

bool View::pointInside(Point point) const
{
    return m_bounds.contains(point);
}

std::shared_ptr<View> View::hitTest(Point point)
{
    // Tests the end state, not what shows: a view fading in from 0 to 1 takes touches from the
    // start. A subview sticking out of these bounds gets none there unless pointInside() is
    // overridden.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01 || !pointInside(point))
        return nullptr;
    const auto children = m_subviews;
    // Backwards, because later subviews lie in front and should get the touch first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const View& child = **it;
        const Point local = child.toSuperviewTransform().inverted().apply(point);
        if (auto hit = (*it)->hitTest(local))
            return hit;
    }
    return shared_from_this();
}

bool View::endEditing(bool force)
{
    FocusSlot& slot = focusSlot();
    Responder* current = slot.holder();
    if (!current || !current->isWithin(*this))
        return true;
    // False is returned in one case only: the holder is in this subtree, refuses, and force is
    // off. Nothing to end counts as success.
    if (current->resignFirstResponder())
        return true;
    if (!force)
        return false;
    forceResignFirstResponder(slot);
    return true;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    checkThread();
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time. The old view lets go first, since its removal
    // clears the recognizer's link and would otherwise wipe the new one.
    if (auto old = recognizer->view(); old && old.get() != this)
        old->removeGestureRecognizer(recognizer.get());
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) != m_gestureRecognizers.end())
        return;
    m_gestureRecognizers.push_back(recognizer);
    recognizer->attach(weak_from_this());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    checkThread();
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    auto keep = *it;
    m_gestureRecognizers.erase(it);
    // The extra reference keeps the recognizer alive for this call when the list held the last
    // one.
    keep->attach({});
}

void View::animate(double duration, double delay, const std::function<void()>& changes,
                   std::function<void(bool)> completion)
{
    animate(duration, delay, AnimationCurve::EaseInOut, changes, std::move(completion));
}

void View::animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& changes,
                   std::function<void(bool)> completion)
{
    // The running animation's timing and the count in flight are the main thread's.
    VQ_DCHECK_ON_MAIN_THREAD();
    if (changes) {
        // Live (in a window), the painter shows the changed views on their way to the end state.
        animations::beginRecording();
        // Changes made inside another animation's changes belong to this one.
        const auto outer = s_changesTiming;
        // Negative times count as zero here and in the schedule below, so the completion is never
        // due before now.
        s_changesTiming = AnimationTiming{Clock::shared().now() + std::max(0.0, delay), std::max(0.0, duration), curve};
        changes();
        // Put back so that setters following a nested animate() use the outer timing again, or
        // none after the outermost.
        s_changesTiming = outer;
        animations::endRecording(delay, duration, curve);
    }
    // Counted even without changes or a completion. The closure owns the count, so an animation
    // still counts as in flight while its own completion runs.
    auto inFlight = std::make_shared<InFlight>();
    RunLoop::main().schedule(std::max(0.0, delay) + std::max(0.0, duration),
                             [inFlight, completion = std::move(completion)] {
                                 if (completion)
                                     completion(true);
                             });
}

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion)
{
    animate(duration, 0, changes, std::move(completion));
}

int View::animationsInFlight()
{
    return s_animationsInFlight;
}

Responder* View::nextResponder() const
{
    // The chain goes from a root view to its controller, which passes on to that view's superview,
    // so no step is lost.
    if (auto controller = m_viewController.lock())
        return controller.get();
    return superview().get();
}

}

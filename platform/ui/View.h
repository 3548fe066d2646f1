#pragma once

#include "platform/foundation/SequenceChecker.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GraphicsContext;
}

namespace platform::ui {

class GestureRecognizer;
class ViewController;
class Window;

// A rectangle in the retained view tree. Owned by std::shared_ptr: make views with make() or
// std::make_shared, never on the stack, since superviews and gestures hold them weakly.
// A view lives on the thread that made it: the main thread for every view of a window, a
// worker's own for a picture it draws off screen. Debug builds fail a change of its place,
// appearance, tree or layout from another thread (the checks sit where every change passes).
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(const Rect& frame = {});
    ~View() override;
    static std::shared_ptr<View> make(const Rect& frame = {});

    // Name of the class for testers and for code that looks views up by kind.
    virtual std::string className() const { return "View"; }

    // Geometry. The frame is derived from centre, bounds and transform.
    Rect frame() const;
    void setFrame(const Rect&);
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect&);
    Point center() const { return m_center; }
    void setCenter(Point);
    const AffineTransform& transform() const { return m_transform; }
    void setTransform(const AffineTransform&);

    // Appearance.
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color) { change(m_backgroundColor, color); }
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color) { change(m_borderColor, color); }
    // The tint of controls: the view's own, else the nearest ancestor's, else the platform blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) { change(m_tintColor, color); }
    double alpha() const { return m_alpha; }
    void setAlpha(double);
    // As on screen at the clock's time: mid-animation, on the way to alpha() and transform().
    double presentationAlpha() const;
    AffineTransform presentationTransform() const;
    bool isHidden() const { return m_hidden; }
    void setHidden(bool);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips) { change(m_clipsToBounds, clips); }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { change(m_cornerRadius, radius); }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { change(m_borderWidth, width); }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { change(m_contentMode, mode); }
    // Asks the renderer to paint the view again; views without a cache just count the request.
    void setNeedsDisplay()
    {
        checkThread();
        ++m_displayRequests;
        noteChange();
    }
    int displayRequests() const { return m_displayRequests; }
    // Counts the changes to what the renderer reads of any view (place, appearance, display
    // requests, the tree, views made and gone): while it stands still, a painted frame still
    // shows every tree as it is, apart from live animations.
    static std::uint64_t changeCount();

    // Identity.
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    const std::string& accessibilityIdentifier() const { return m_accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::string id) { m_accessibilityIdentifier = std::move(id); }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }

    // The tree.
    std::shared_ptr<View> superview() const { return m_superview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adding a view moves it from its old superview. Adding the view itself or one of its
    // ancestors is refused (returns false): the tree must stay a tree.
    bool addSubview(const std::shared_ptr<View>&);
    bool insertSubview(const std::shared_ptr<View>&, std::size_t index);
    bool insertSubviewAbove(const std::shared_ptr<View>&, const View* sibling);
    bool insertSubviewBelow(const std::shared_ptr<View>&, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View*);
    void sendSubviewToBack(const View*);
    // The view itself when its tag matches, else the first match depth-first.
    std::shared_ptr<View> viewWithTag(long tag);
    bool isDescendantOf(const View* ancestor) const;
    // The window at the root of the tree, if the root is one.
    std::shared_ptr<Window> window() const;
    // The controller whose root view this is.
    std::shared_ptr<ViewController> viewController() const { return m_viewController.lock(); }

    // Layout: layoutSubviews runs on the next layout pass after setNeedsLayout (and once at first).
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Runs pending layouts of this view and its subtree, top down.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Custom painting, in the view's own coordinates, after the renderer has filled the
    // background and before it paints the subviews. `dirty` is what the repaint covers of the
    // view's drawing area (the context is clipped to it): a view with much to draw, such as a long
    // text, draws only what meets it; the view's own size is bounds().
    virtual void draw(GraphicsContext&, const Rect& dirty);

    // Coordinate conversion; nullptr stands for the window (the root of the tree).
    Point convertPoint(Point, const View* to) const;
    Point convertPointFrom(Point, const View* from) const;
    Rect convertRect(const Rect&, const View* to) const;
    Rect convertRectFrom(const Rect&, const View* from) const;

    // The deepest visible, interactive view under `point` (in this view's coordinates). Hidden
    // views, views with alpha below 0.01 and views with interaction off take no touches, nor do
    // their subviews.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // Asks the first responder inside this subtree to resign; `force` resigns even when it objects.
    bool endEditing(bool force);

    // Gestures.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>&);
    void removeGestureRecognizer(const GestureRecognizer*);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // Animations. Headless: `changes` run at once (the end state), `completion(true)` runs on the
    // main run loop when the clock passes delay + duration. Meanwhile the alpha and transform the
    // changes set move there along the curve (ease in and out unless one is given), as
    // presentationAlpha() and presentationTransform() tell.
    static void animate(double duration, double delay, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, AnimationCurve, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    // Animation completions still to run.
    static int animationsInFlight();

    Responder* nextResponder() const override;
    bool isWithin(const View& ancestor) const override { return this == &ancestor || isDescendantOf(&ancestor); }
    bool canTakeFocusBack() const override { return !m_hidden && Responder::canTakeFocusBack(); }

protected:
    // Debug builds: fails unless on the view's own thread (see the class's comment).
    void checkThread() const { VQ_DCHECK_CALLED_ON_VALID_SEQUENCE(m_sequence); }
    // A view in a window keeps its focus in the window's slot.
    FocusSlot& focusSlot() override;
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View*) {}
    virtual void willRemoveSubview(View*) {}

private:
    friend class ViewController;

    bool canAdopt(const std::shared_ptr<View>&) const;
    void adopt(const std::shared_ptr<View>&, std::size_t index);
    void detach(View*);
    void notifyWindowChange();
    void toAncestorTransform(AffineTransform&) const;
    AffineTransform toRootTransform() const;
    AffineTransform toSuperviewTransform() const;
    std::shared_ptr<View> findViewWithTag(long tag);
    static void noteChange();
    template <typename T>
    void change(T& member, const T& value)
    {
        checkThread();
        if (member == value)
            return;
        member = value;
        noteChange();
    }

    Point m_center;
    Color m_backgroundColor = Color::clear();
    Color m_borderColor = Color::black();
    std::optional<Color> m_tintColor;
    Rect m_bounds;
    AffineTransform m_transform;
    double m_alpha = 1;
    // The animation moving each value, and where it moves from.
    std::optional<AnimationTiming> m_alphaTiming;
    double m_alphaFrom = 1;
    std::optional<AnimationTiming> m_transformTiming;
    AffineTransform m_transformFrom;
    bool m_hidden = false;
    bool m_clipsToBounds = false;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    int m_displayRequests = 0;
    long m_tag = 0;
    std::string m_accessibilityIdentifier;
    bool m_userInteractionEnabled = true;
    bool m_needsLayout = true;
    std::weak_ptr<View> m_superview;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::weak_ptr<ViewController> m_viewController;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    SequenceChecker m_sequence;
};

}

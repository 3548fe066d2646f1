#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <map>

namespace platform::ui {

// A view that turns touches into events (touch up inside, value changed, ...) and sends them to
// the actions registered for them.
class Control : public View {
public:
    enum Event : unsigned {
        TouchDown = 1u << 0,
        TouchDownRepeat = 1u << 1,
        TouchDragInside = 1u << 2,
        TouchDragOutside = 1u << 3,
        TouchDragEnter = 1u << 4,
        TouchDragExit = 1u << 5,
        TouchUpInside = 1u << 6,
        TouchUpOutside = 1u << 7,
        TouchCancel = 1u << 8,
        ValueChanged = 1u << 12,
        EditingDidBegin = 1u << 16,
        EditingChanged = 1u << 17,
        EditingDidEnd = 1u << 18,
        EditingDidEndOnExit = 1u << 19,
        AllTouchEvents = 0x00000FFFu,
        AllEditingEvents = 0x000F0000u,
        AllEvents = 0xFFFFFFFFu,
    };
    // Bits of state(); per-state values (titles, images) are keyed by these combinations.
    enum State : unsigned { Normal = 0, Highlighted = 1u << 0, Disabled = 1u << 1, Selected = 1u << 2 };
    enum class HorizontalAlignment { Center, Left, Right, Fill };
    enum class VerticalAlignment { Center, Top, Bottom, Fill };

    using Action = std::function<void(Control& sender, unsigned event)>;
    using Token = std::uint64_t;

    explicit Control(const Rect& frame = {});
    std::string className() const override { return "Control"; }

    // Registers `action` for any of `events`; the token removes it again.
    Token addTarget(unsigned events, Action action);
    // Convenience for the common case of an action that needs only the sender.
    Token addTarget(unsigned events, std::function<void(Control&)> action);
    void removeTarget(Token token);
    void removeAllTargets();
    bool hasActions(unsigned events) const;
    // Runs the actions registered for any of `events`, in registration order (a tap in code).
    void sendActions(unsigned events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool);
    unsigned state() const;

    HorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(HorizontalAlignment a) { m_horizontalAlignment = a; setNeedsLayout(); }
    VerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(VerticalAlignment a) { m_verticalAlignment = a; setNeedsLayout(); }

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // A disabled control takes no touches: they fall through to what is below.
    std::shared_ptr<View> hitTest(Point point) override;

    void touchesBegan(const Touch&) override;
    void touchesMoved(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;

protected:
    // Called on touch up inside, before the actions run: controls that change value on a tap
    // (switch, segments, pages) do it here.
    virtual void didTap(const Touch&) {}
    // States other than the three flags change what a control shows; subclasses refresh here.
    virtual void stateDidChange() {}

private:
    bool isInsideTrackingArea(const Touch&) const;

    struct Registration {
        unsigned events;
        Action action;
    };
    std::map<Token, Registration> m_actions;
    Token m_nextToken = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    HorizontalAlignment m_horizontalAlignment = HorizontalAlignment::Center;
    VerticalAlignment m_verticalAlignment = VerticalAlignment::Center;
};

}

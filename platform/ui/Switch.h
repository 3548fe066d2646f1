/*
 * Declares a fixed-size control that holds one on/off state and an optional track colour for the
 * on state.
 */
#pragma once

#include "platform/ui/Control.h"

namespace platform::ui {

// An on/off switch; a tap flips it and sends ValueChanged.
class Switch : public Control {
public:
    // Used by the constructor and sizeThatFits alike, whatever size is asked for.
    static constexpr Size kSize{51, 31};

    explicit Switch(const Rect& frame = {});
    static std::shared_ptr<Switch> make(const Rect& frame = {});
    std::string className() const override { return "Switch"; }

    bool isOn() const { return m_on; }
    // Setting in code sends no event.
    void setOn(bool on, bool animated = false);
    // The colour as set, so it is empty while the default green is in use.
    std::optional<Color> onTintColor() const { return m_onTint; }
    void setOnTintColor(std::optional<Color> color) { m_onTint = color; setNeedsDisplay(); }

    Size sizeThatFits(Size) const override { return kSize; }
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void didTap(const Touch&) override;

private:
    bool m_on = false;
    // When empty, draw falls back to green; the off track stays grey either way.
    std::optional<Color> m_onTint;
};

}

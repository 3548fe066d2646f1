/*
 * Declares a spinner view whose look comes from a style and an optional colour that overrides it.
 * Both setters ask for a redraw, while starting and stopping work through the view's hidden state.
 */
#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

// A spinner. Hidden while stopped unless hidesWhenStopped is off.
class ActivityIndicator : public View {
public:
    enum class Style { White, WhiteLarge, Gray };

    explicit ActivityIndicator(Style style = Style::White);
    static std::shared_ptr<ActivityIndicator> make(Style style = Style::White);
    std::string className() const override { return "ActivityIndicator"; }

    Style style() const { return m_style; }
    void setStyle(Style style) { m_style = style; setNeedsDisplay(); }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    std::optional<Color> color() const { return m_color; }
    void setColor(std::optional<Color> color) { m_color = color; setNeedsDisplay(); }

    Size sizeThatFits(Size) const override;
    void draw(GraphicsContext&, const Rect& rect) override;

private:
    Style m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    // Empty means the style decides: mid grey for Gray, white for the other two. Setting it back
    // to empty returns to that choice.
    std::optional<Color> m_color;
};

}

/*
 * Declares a control that keeps four maps from a state mask to a title, a title colour, an image
 * and a background image. The current... getters pass the present state() to the ...ForState
 * lookups, so what the button shows is derived on demand and never stored twice. Setters for
 * insets mark both layout and drawing as stale, while those for the dimming flags mark drawing
 * alone, since they move nothing. The virtual rect hooks go from bounds to content area and from
 * content area to image and title, so a subclass can move one part by overriding one hook.
 */
#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <optional>
#include <string>

namespace platform::ui {

// A control with a title, an image and a background image per state. A state without its own
// value shows the normal state's (selected+highlighted falls back to selected first).
class Button : public Control {
public:
    explicit Button(const Rect& frame = {});
    static std::shared_ptr<Button> make(const Rect& frame = {});
    std::string className() const override { return "Button"; }

    void setTitle(std::optional<std::string> title, unsigned state = Normal);
    // Empty when no title applies; currentTitle() turns that into an empty string, so call this
    // one to tell a missing title from an empty one.
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state = Normal);
    Color titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<const Image> image, unsigned state = Normal);
    std::shared_ptr<const Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<const Image> image, unsigned state = Normal);
    std::shared_ptr<const Image> backgroundImageForState(unsigned state) const;

    // What the button shows in its current state.
    std::string currentTitle() const { return titleForState(state()).value_or(""); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<const Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<const Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The const reference lets callers change the label itself but not swap it for another.
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(EdgeInsets insets) { m_contentInsets = insets; setNeedsLayout(); setNeedsDisplay(); }
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(EdgeInsets insets) { m_titleInsets = insets; setNeedsLayout(); setNeedsDisplay(); }
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(EdgeInsets insets) { m_imageInsets = insets; setNeedsLayout(); setNeedsDisplay(); }

    // Whether the renderer dims the image while pressed / disabled.
    bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_adjustsWhenHighlighted = adjusts; setNeedsDisplay(); }
    bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts) { m_adjustsWhenDisabled = adjusts; setNeedsDisplay(); }

    // Layout hooks, in the button's own coordinates.
    virtual Rect backgroundRectForBounds(const Rect& bounds) const { return bounds; }
    // Bounds of 100 by 40 with insets of 10 left and right and 5 top and bottom give a content
    // area of 80 by 30. The title and image insets are not applied here.
    virtual Rect contentRectForBounds(const Rect& bounds) const { return bounds.inset(m_contentInsets); }
    virtual Rect imageRectForContentRect(const Rect& content) const;
    virtual Rect titleRectForContentRect(const Rect& content) const;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void stateDidChange() override;
    // attachParts() can run more than once in a button's life, so it has to tolerate parts that
    // are already attached.
    void didMoveToSuperview() override { attachParts(); }
    // The current title's and image's natural sizes, for layout hooks of subclasses.
    Size titleSize() const;
    Size imageSize() const;

private:
    // T is an optional or a shared_ptr in all four maps, so a default-constructed T can stand for
    // "no value".
    template <class T>
    static T lookUp(const std::map<unsigned, T>& values, unsigned state);
    // Where image and title start horizontally when laid side by side.
    double pairStart(const Rect& area, double pairWidth) const;
    void refresh();
    void attachParts();

    // Keyed by the whole state mask: selected+highlighted is an entry of its own, not the sum of
    // two others.
    std::map<unsigned, std::optional<std::string>> m_titles;
    // An entry may hold no colour, yet titleColorForState() returns a plain Color, so that getter
    // has to supply a fallback.
    std::map<unsigned, std::optional<Color>> m_titleColors;
    // The images are const, so one image can serve several states or buttons without any of them
    // altering it.
    std::map<unsigned, std::shared_ptr<const Image>> m_images;
    std::map<unsigned, std::shared_ptr<const Image>> m_backgroundImages;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
};

}

#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform::ui {

// Shows an image placed by the content mode; can cycle through animation frames on the main
// run loop. Takes no touches unless interaction is switched on.
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    static std::shared_ptr<ImageView> make(std::shared_ptr<const Image> image = {});
    static std::shared_ptr<ImageView> make(const Rect& frame);
    std::string className() const override { return "ImageView"; }

    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image>);
    const std::shared_ptr<const Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<const Image> image) { m_highlightedImage = std::move(image); setNeedsDisplay(); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; setNeedsDisplay(); }

    // Frames shown in turn over animationDuration (default: 1/30 s per frame).
    const std::vector<std::shared_ptr<const Image>>& animationImages() const { return m_frames; }
    void setAnimationImages(std::vector<std::shared_ptr<const Image>>);
    double animationDuration() const { return m_duration; }
    void setAnimationDuration(double seconds) { m_duration = seconds; setNeedsDisplay(); }
    // 0: repeat until stopped.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int count) { m_repeatCount = count; setNeedsDisplay(); }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }

    // What is shown now: the current animation frame while animating, else the image.
    std::shared_ptr<const Image> displayedImage() const;
    // Where the displayed image goes inside the bounds.
    Rect imageRect() const;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext&, const Rect& rect) override;

protected:
    void didMoveToWindow() override;

private:
    void advanceFrame();

    std::shared_ptr<const Image> m_image;
    std::shared_ptr<const Image> m_highlightedImage;
    bool m_highlighted = false;
    std::vector<std::shared_ptr<const Image>> m_frames;
    double m_duration = 0;
    int m_repeatCount = 0;
    std::size_t m_frame = 0;
    int m_shown = 0;
    std::shared_ptr<dispatch::Timer> m_timer;
};

}

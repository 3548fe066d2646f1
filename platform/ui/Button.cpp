/*
 * A control that shows an image followed by a title, over an optional background image, each
 * chosen by control state. Setters store a value for one state and refresh, which copies the
 * values for the current state into the label and image view and asks for layout and drawing.
 * Layout then places the two as one pair inside the content rectangle, while the background is
 * painted by the button itself beneath them.
 */
#include "platform/ui/Button.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

Button::Button(const Rect& frame)
    : Control(frame), m_titleLabel(std::make_shared<Label>()), m_imageView(std::make_shared<ImageView>())
{
    m_titleLabel->setFont(Font::systemFont(15));
    m_titleLabel->setTextColor(Color::white());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    // Both parts stay hidden until a refresh finds something to show in them.
    m_titleLabel->setHidden(true);
    m_imageView->setContentMode(ContentMode::Center);
    m_imageView->setHidden(true);
}

std::shared_ptr<Button> Button::make(const Rect& frame)
{
    auto button = std::make_shared<Button>(frame);
    // The constructor cannot do this, as no shared_ptr owns the button yet. A button created
    // without this function gets its parts at its first refresh or layout.
    button->attachParts();
    return button;
}

void Button::attachParts()
{
    // Only once owned by a shared_ptr; the parts sit below any views a subclass adds.
    if (weak_from_this().expired())
        return;
    // Checking the superview makes repeated calls harmless. The image goes to the bottom and the
    // title directly above it.
    if (m_imageView->superview().get() != this)
        insertSubview(m_imageView, 0);
    if (m_titleLabel->superview().get() != this)
        insertSubviewAbove(m_titleLabel, m_imageView.get());
}

template <class T>
T Button::lookUp(const std::map<unsigned, T>& values, unsigned state)
{
    // An entry holding no value counts as absent, so setting nullopt or a null image restores the
    // fallback. An empty title is still a value: it hides the label for that state instead of
    // falling back.
    auto present = [&](unsigned s) {
        auto it = values.find(s);
        return it != values.end() && it->second ? it : values.end();
    };
    if (auto it = present(state); it != values.end())
        return it->second;
    // A selected button being pressed keeps its selected look if the combination has no value of
    // its own. With "Follow" for Normal and "Following" for Selected, Selected with Highlighted
    // gives "Following", while Highlighted alone gives "Follow".
    if ((state & Selected) && (state & Highlighted))
        if (auto it = present(Selected); it != values.end())
            return it->second;
    if (auto it = present(Normal); it != values.end())
        return it->second;
    return T{};
}

void Button::setTitle(std::optional<std::string> title, unsigned s)
{
    m_titles[s] = std::move(title);
    refresh();
}

std::optional<std::string> Button::titleForState(unsigned s) const
{
    return lookUp(m_titles, s);
}

void Button::setTitleColor(std::optional<Color> color, unsigned s)
{
    m_titleColors[s] = color;
    refresh();
}

Color Button::titleColorForState(unsigned s) const
{
    return lookUp(m_titleColors, s).value_or(Color::white());
}

void Button::setImage(std::shared_ptr<const Image> image, unsigned s)
{
    m_images[s] = std::move(image);
    refresh();
}

std::shared_ptr<const Image> Button::imageForState(unsigned s) const
{
    return lookUp(m_images, s);
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, unsigned s)
{
    m_backgroundImages[s] = std::move(image);
    refresh();
}

std::shared_ptr<const Image> Button::backgroundImageForState(unsigned s) const
{
    return lookUp(m_backgroundImages, s);
}

void Button::stateDidChange()
{
    refresh();
}

void Button::refresh()
{
    attachParts();
    const auto title = titleForState(state());
    m_titleLabel->setText(title.value_or(""));
    m_titleLabel->setTextColor(currentTitleColor());
    m_titleLabel->setHidden(!title || title->empty());
    auto image = currentImage();
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    // A new title or image may change the sizes the layout depends on, and the background is drawn
    // rather than held in a subview, so both requests are needed.
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::titleSize() const
{
    // This measures the label's present text, so it follows the last refresh, whereas imageSize
    // looks the image up anew.
    if (m_titleLabel->text().empty())
        return {};
    return m_titleLabel->sizeThatFits({0, 0});
}

Size Button::imageSize() const
{
    auto image = currentImage();
    return image ? image->size() : Size{};
}

// Left edge of the image and title taken as one block; Fill does not stretch them and acts as
// Left. In an area 200 wide from x 0, an image of 20 and a title of 80 start at 50 when centred,
// putting the title at 70.
double Button::pairStart(const Rect& area, double pairWidth) const
{
    switch (contentHorizontalAlignment()) {
    case HorizontalAlignment::Left:
    case HorizontalAlignment::Fill:
        return area.x();
    case HorizontalAlignment::Right:
        return area.maxX() - pairWidth;
    case HorizontalAlignment::Center:
        break;
    }
    return area.x() + (area.width() - pairWidth) / 2;
}

static double placeVertically(Control::VerticalAlignment alignment, const Rect& area, double height)
{
    switch (alignment) {
    case Control::VerticalAlignment::Top:
    case Control::VerticalAlignment::Fill:
        return area.y();
    case Control::VerticalAlignment::Bottom:
        return area.maxY() - height;
    case Control::VerticalAlignment::Center:
        break;
    }
    return area.y() + (area.height() - height) / 2;
}

Rect Button::imageRectForContentRect(const Rect& content) const
{
    const Rect area = content.inset(m_imageInsets);
    Size image = imageSize();
    if (image.width <= 0 && image.height <= 0)
        return {area.center(), {0, 0}};
    image.width = std::min(image.width, std::max(area.width(), 0.0));
    image.height = std::min(image.height, std::max(area.height(), 0.0));
    // The title gives way before the image does: in a content width of 100 without insets, an
    // image of 30 leaves 70 for a title of 90, so the pair fills the width and starts at its left
    // edge.
    const double pair = image.width + std::min(titleSize().width, std::max(content.width() - image.width, 0.0));
    return {pairStart(area, pair), placeVertically(contentVerticalAlignment(), area, image.height), image.width,
            image.height};
}

Rect Button::titleRectForContentRect(const Rect& content) const
{
    const Rect area = content.inset(m_titleInsets);
    Size image = imageSize();
    image.width = std::min(image.width, std::max(content.inset(m_imageInsets).width(), 0.0));
    Size title = titleSize();
    if (title.width <= 0)
        return {area.center(), {0, 0}};
    title.width = std::min(title.width, std::max(area.width() - image.width, 0.0));
    title.height = std::min(title.height, std::max(area.height(), 0.0));
    // The pair is placed anew within the title's own area, so title insets move the title without
    // moving the image. Insets of 10 left and -10 right shift it by 10 and open a gap of that
    // width.
    const double x = pairStart(area, image.width + title.width) + image.width;
    return {x, placeVertically(contentVerticalAlignment(), area, title.height), title.width, title.height};
}

Size Button::sizeThatFits(Size) const
{
    const Size image = imageSize(), title = titleSize();
    double width = image.width + title.width + m_contentInsets.left + m_contentInsets.right;
    double height = std::max(image.height, title.height) + m_contentInsets.top + m_contentInsets.bottom;
    // The background sets a minimum size and gets no insets added. Content of 96.3 by 28 gives 97
    // by 28, but with a background of 120 by 30 the result is 120 by 30.
    if (auto background = currentBackgroundImage()) {
        width = std::max(width, background->size().width);
        height = std::max(height, background->size().height);
    }
    return {std::ceil(width), std::ceil(height)};
}

void Button::layoutSubviews()
{
    // The parts must be subviews before they get frames, and this may be the first call made since
    // the button gained an owner.
    attachParts();
    const Rect content = contentRectForBounds(bounds());
    m_imageView->setFrame(imageRectForContentRect(content));
    m_titleLabel->setFrame(titleRectForContentRect(content));
}

void Button::draw(GraphicsContext& context, const Rect&)
{
    if (auto background = currentBackgroundImage())
        context.drawImage(*background, backgroundRectForBounds(bounds()));
}

}

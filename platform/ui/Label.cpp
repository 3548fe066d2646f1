/*
 * Measures, places and paints a single text, plain or attributed, in one style. Setters that can
 * alter the text's size or place go through changed(), which drops the cached place, asks for a
 * repaint and has the superview lay out again. draw() gets its rectangle from textRect(), which
 * calls placedText() only when the cache is empty or was made for another size. m_text also holds
 * the attributed text's characters, so one emptiness test serves both kinds.
 */
#include "platform/ui/Label.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasure.h"

#include <cmath>

namespace platform::ui {

Label::Label(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    m_style.numberOfLines = 1;
    m_style.lineBreakMode = LineBreakMode::TruncatingTail;
}

std::shared_ptr<Label> Label::make(const Rect& frame)
{
    return std::make_shared<Label>(frame);
}

std::shared_ptr<Label> Label::make(std::string text, const Font& font)
{
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setText(std::move(text));
    return label;
}

void Label::setText(std::string text)
{
    m_attributed.reset();
    m_text = std::move(text);
    changed();
}

void Label::setAttributedText(std::optional<AttributedText> text)
{
    m_attributed = std::move(text);
    // Passing no value empties the label altogether; earlier plain text does not come back.
    m_text = m_attributed ? m_attributed->text : std::string{};
    changed();
}

void Label::setFont(const Font& font)
{
    m_style.font = font;
    changed();
}

void Label::setTextColor(const Color& color)
{
    m_style.color = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_style.alignment = alignment;
    // The placed rectangle spans the full width whatever the alignment, so the cache stays valid.
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, meaning no limit.
    m_style.numberOfLines = lines < 0 ? 0 : lines;
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_style.lineBreakMode = mode;
    changed();
}

void Label::setLineSpacing(double spacing)
{
    m_style.lineSpacing = spacing;
    changed();
}

void Label::changed()
{
    m_placed.reset();
    setNeedsDisplay();
    if (auto parent = superview())
        parent->setNeedsLayout();
}

Size Label::measure(double maxWidth) const
{
    if (m_text.empty())
        return {};
    if (m_attributed)
        return TextMeasure::size(*m_attributed, m_style, maxWidth);
    return TextMeasure::size(m_text, m_style, maxWidth);
}

Size Label::sizeThatFits(Size size) const
{
    const bool wraps = m_style.numberOfLines != 1;
    // A single line ignores the offered width; a wrapping label does so too when that width is 0
    // or less.
    const double width = wraps && size.width > 0 ? size.width : TextMeasure::kUnlimited;
    const Size s = measure(width);
    // Rounded up so that a frame of this size is not narrower than the text: 40.2 becomes 41.
    return {std::ceil(s.width), std::ceil(s.height)};
}

Rect Label::textRect() const
{
    const Rect b = bounds();
    if (b.width() <= 0)
        return {b.origin, {0, 0}};
    // Only the size is compared, because the cached place is relative to the bounds' origin;
    // moving the origin just shifts the result below.
    if (!m_placed || m_placed->first != b.size)
        m_placed = std::pair{b.size, placedText(b.size)};
    return m_placed->second.offsetBy(b.x(), b.y());
}

Rect Label::placedText(Size size) const
{
    const Rect b{{0, 0}, size};
    // The whole lines that fit the height, at least one: a line taller than the frame (a
    // 15-point font in a 15-point frame) stands out above and below it, whole.
    const auto fitting = TextLayout::make(m_attributed ? *m_attributed : AttributedText::plain(m_text), m_style,
                                          b.width(), std::max(b.height(), 0.0));
    const double height = m_text.empty() ? 0 : fitting->size().height;
    // Centres the lines: 20 high in 44 starts at 12. Taller lines stand out equally at both ends:
    // 18 in 15 starts at -1.5.
    Rect lines{b.x(), b.y() + (b.height() - height) / 2, b.width(), height};
    // Lines that fit by their glyphs only are moved to keep the glyphs inside the frame.
    if (fitting->lineCount() > 1 && height > b.height()) {
        const Rect ink = fitting->inkExtents().offsetBy(lines.x(), lines.y());
        if (ink.maxY() > b.maxY())
            lines.origin.y -= ink.maxY() - b.maxY();
        else if (ink.minY() < b.minY())
            lines.origin.y += b.minY() - ink.minY();
    }
    return lines;
}

void Label::draw(GraphicsContext& context, const Rect&)
{
    if (m_text.empty())
        return;
    const Rect r = textRect();
    // Lines past those that fit are not shown.
    context.save();
    context.clipToRect(r);
    if (m_attributed)
        context.drawText(*m_attributed, r, m_style);
    else
        context.drawText(m_text, r, m_style);
    // Lifts the clip again, so that it does not cut what is drawn next in this context.
    context.restore();
}

}

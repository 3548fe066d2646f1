/*
 * Turns touches on a label into link taps. Links are kept as UTF-16 ranges and painted by
 * rebuilding the attributed text after links are added, removed or recoloured. A touch goes the
 * other way: from point to byte index in the text layout, to UTF-16 index, to link. The link found
 * when a touch begins is held until the touch ends or is cancelled; touches that begin elsewhere
 * are left to Label.
 */
#include "platform/ui/AttributedLabel.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/Touch.h"

namespace platform::ui {

namespace {

// UTF-16 units before byte `offset` of UTF-8 `text`.
std::size_t utf16Units(const std::string& text, std::size_t offset)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size() && i < offset;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes the character takes; one of four bytes needs a
        // surrogate pair, hence two units. With "a", a four-byte character and "b", byte offset 5
        // gives 1 + 2 = 3.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

std::size_t utf16Length(const std::string& text)
{
    return utf16Units(text, text.size());
}

}

AttributedLabel::AttributedLabel(const Rect& frame) : Label(frame)
{
    setUserInteractionEnabled(true);
}

std::shared_ptr<AttributedLabel> AttributedLabel::make(const Rect& frame)
{
    return std::make_shared<AttributedLabel>(frame);
}

void AttributedLabel::setText(std::string text)
{
    // The ranges and the pressed link refer to the old text, so they go before the new one is set.
    m_links.clear();
    m_pressed.reset();
    Label::setText(std::move(text));
}

bool AttributedLabel::addLink(std::string value, Range range)
{
    // In a text of 4 units, location 3 with length 1 is accepted, while length 2 would end at 5
    // and is refused.
    if (range.length == 0 || range.end() > utf16Length(text()))
        return false;
    m_links.push_back({range, std::move(value)});
    restyle();
    return true;
}

void AttributedLabel::removeAllLinks()
{
    m_links.clear();
    restyle();
}

void AttributedLabel::setLinkColor(const Color& color)
{
    m_linkColor = color;
    restyle();
}

void AttributedLabel::restyle()
{
    AttributedText styled{text(), {}};
    for (const Link& link : m_links)
        styled.runs.push_back({link.range.location, link.range.length, std::nullopt, m_linkColor});
    Label::setAttributedText(std::move(styled));
}

std::optional<std::size_t> AttributedLabel::characterIndexAtPoint(Point point) const
{
    const std::string& content = text();
    const Rect area = textRect();
    if (content.empty() || !area.contains(point))
        return std::nullopt;
    // The layout the label paints, so a tap finds the character drawn under it.
    const auto layout = TextLayout::make(AttributedText{content, {}}, textStyle(), area.width());
    const auto index = layout->byteIndexAt({point.x - area.x(), point.y - area.y()});
    if (!index)
        return std::nullopt;
    return utf16Units(content, *index);
}

std::optional<AttributedLabel::Link> AttributedLabel::linkAtPoint(Point point) const
{
    const auto index = characterIndexAtPoint(point);
    if (!index)
        return std::nullopt;
    // The link added last wins where links overlap, as it is painted last.
    for (auto link = m_links.rbegin(); link != m_links.rend(); ++link) {
        // The end is exclusive: location 5 with length 3 covers indices 5, 6 and 7.
        if (*index >= link->range.location && *index < link->range.end())
            return *link;
    }
    return std::nullopt;
}

void AttributedLabel::touchesBegan(const Touch& touch)
{
    m_pressed = linkAtPoint(touch.locationIn(this));
    if (!m_pressed)
        Label::touchesBegan(touch);
}

void AttributedLabel::touchesEnded(const Touch& touch)
{
    // The pressed link is taken out first, so the handler may change the text or links while its
    // argument stays valid. A moved-from optional still holds a value, hence the reset.
    auto pressed = std::move(m_pressed);
    m_pressed.reset();
    if (!pressed) {
        Label::touchesEnded(touch);
        return;
    }
    if (linkAtPoint(touch.locationIn(this)) == pressed && m_handler)
        m_handler(*pressed);
}

void AttributedLabel::touchesCancelled(const Touch& touch)
{
    m_pressed.reset();
    Label::touchesCancelled(touch);
}

}

#pragma once

#include "platform/graphics/AttributedText.h"
#include "platform/graphics/TextStyle.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <utility>

namespace platform::ui {

// Read-only text: one line by default, wrapped when numberOfLines is 0 or above 1. The text sits
// vertically centred in the bounds. Takes no touches unless interaction is switched on.
class Label : public View {
public:
    explicit Label(const Rect& frame = {});
    static std::shared_ptr<Label> make(const Rect& frame = {});
    static std::shared_ptr<Label> make(std::string text, const Font& font = Font::systemFont(17));
    std::string className() const override { return "Label"; }

    const std::string& text() const { return m_text; }
    // Plain text replaces attributed text.
    void setText(std::string);
    const std::optional<AttributedText>& attributedText() const { return m_attributed; }
    void setAttributedText(std::optional<AttributedText>);

    const Font& font() const { return m_style.font; }
    void setFont(const Font&);
    const Color& textColor() const { return m_style.color; }
    void setTextColor(const Color&);
    TextAlignment textAlignment() const { return m_style.alignment; }
    void setTextAlignment(TextAlignment);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return m_style.numberOfLines; }
    void setNumberOfLines(int);
    LineBreakMode lineBreakMode() const { return m_style.lineBreakMode; }
    void setLineBreakMode(LineBreakMode);
    double lineSpacing() const { return m_style.lineSpacing; }
    void setLineSpacing(double);
    const TextStyle& textStyle() const { return m_style; }

    // One line: the unwrapped text; several: wrapped at the given width.
    Size sizeThatFits(Size size) const override;
    // Where the text is painted inside the bounds.
    Rect textRect() const;
    void draw(GraphicsContext&, const Rect& rect) override;

private:
    Size measure(double maxWidth) const;
    // textRect for bounds of that size at the origin.
    Rect placedText(Size size) const;
    void changed();

    std::string m_text;
    std::optional<AttributedText> m_attributed;
    TextStyle m_style;
    // The text's place for the bounds' size it was laid out at, from the bounds' origin: every
    // repaint near the label asks for it, and the text rarely changes between them.
    mutable std::optional<std::pair<Size, Rect>> m_placed;
};

}

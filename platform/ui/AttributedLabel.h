#pragma once

#include "platform/foundation/Range.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// A label whose text carries tappable links over UTF-16 ranges, painted in the link colour. A
// tap that starts and ends on the same link calls the handler with it. Takes touches.
class AttributedLabel : public Label {
public:
    struct Link {
        Range range;
        // An address, or a text the owner understands (a phone number).
        std::string value;
        bool operator==(const Link&) const = default;
    };
    using LinkHandler = std::function<void(const Link&)>;

    explicit AttributedLabel(const Rect& frame = {});
    static std::shared_ptr<AttributedLabel> make(const Rect& frame = {});
    std::string className() const override { return "AttributedLabel"; }

    // New text drops the links.
    void setText(std::string);
    // A range past the end of the text is refused (false).
    bool addLink(std::string value, Range range);
    const std::vector<Link>& links() const { return m_links; }
    void removeAllLinks();

    const Color& linkColor() const { return m_linkColor; }
    void setLinkColor(const Color&);
    void setLinkTapHandler(LinkHandler handler) { m_handler = std::move(handler); }

    // The link under a point in the label's coordinates.
    std::optional<Link> linkAtPoint(Point) const;
    // The UTF-16 index of the character under a point, if any.
    std::optional<std::size_t> characterIndexAtPoint(Point) const;

    void touchesBegan(const Touch&) override;
    void touchesEnded(const Touch&) override;
    void touchesCancelled(const Touch&) override;

private:
    void restyle();

    std::vector<Link> m_links;
    Color m_linkColor = Color::rgb(0.0, 0.48, 1.0);
    LinkHandler m_handler;
    std::optional<Link> m_pressed;
};

}

#pragma once

#include "kit/CommonItem.h"

#include "platform/graphics/Color.h"

namespace vq {

// A row showing a text on the right. The text lives in user defaults under the title, so items
// with the same title share it and survive restarts.
class CommonLabelItem : public CommonItem {
public:
    static std::shared_ptr<CommonLabelItem> itemWithTitle(std::optional<std::string> title, std::optional<std::string> icon,
                                                          std::optional<std::string> text);

    // Loads the text stored under the new title (none when nothing text is stored there).
    void setTitle(std::optional<std::string> title) override;
    const std::optional<std::string>& text() const { return m_text; }
    // Stores the text under the current title at once; an item without a title only keeps it.
    void setText(std::optional<std::string> text);
    const platform::Color& textColor() const { return m_textColor; }
    void setTextColor(const platform::Color& color) { m_textColor = color; }

private:
    std::optional<std::string> m_text;
    platform::Color m_textColor = platform::Color::rgb(1, 0, 0);
};

}

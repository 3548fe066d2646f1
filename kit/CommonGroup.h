/*
 * Holds a section's rows and its optional header and footer texts.
 */
#pragma once

#include "kit/CommonItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// One section of a settings list.
class CommonGroup {
public:
    virtual ~CommonGroup() = default;

    const std::optional<std::string>& headerTitle() const { return m_headerTitle; }
    void setHeaderTitle(std::optional<std::string> title) { m_headerTitle = std::move(title); }
    const std::optional<std::string>& footerTitle() const { return m_footerTitle; }
    void setFooterTitle(std::optional<std::string> title) { m_footerTitle = std::move(title); }
    // The list is read-only, but its rows are shared and can still be changed through it, as
    // CommonCheckGroup does with its marks.
    const std::vector<std::shared_ptr<CommonItem>>& items() const { return m_items; }
    // Virtual so that a subclass can act on the new rows; an override must still call this one to
    // store them.
    virtual void setItems(std::vector<std::shared_ptr<CommonItem>> items) { m_items = std::move(items); }

private:
    std::optional<std::string> m_headerTitle;
    std::optional<std::string> m_footerTitle;
    std::vector<std::shared_ptr<CommonItem>> m_items;
};

}

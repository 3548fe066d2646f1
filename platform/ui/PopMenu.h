#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// A menu of icon buttons laid out in rows over a dimmed view. A tap on an item closes the menu
// and reports the item; a tap beside the items only closes it.
class PopMenu : public View {
public:
    struct Item {
        std::string title;
        std::shared_ptr<const Image> icon;
        Color glowColor = Color::clear();
        long index = 0;
    };
    using Selected = std::function<void(const Item&)>;

    static constexpr double kAnimationDuration = 0.3;

    static std::shared_ptr<PopMenu> make(std::vector<Item> items);
    explicit PopMenu(std::vector<Item> items);
    std::string className() const override { return "PopMenu"; }

    const std::vector<Item>& items() const { return m_items; }
    int perRowItemCount() const { return m_perRow; }
    void setPerRowItemCount(int count);
    void setDidSelectItem(Selected selected) { m_selected = std::move(selected); }

    // Covers the view and brings the items in.
    void showMenuAtView(const std::shared_ptr<View>& view);
    // Fades out, then leaves the view.
    void dismiss();
    bool isShowing() const { return m_showing; }

    const std::vector<std::shared_ptr<Button>>& itemButtons() const { return m_buttons; }

    void layoutSubviews() override;

private:
    void select(std::size_t position);

    std::vector<Item> m_items;
    std::vector<std::shared_ptr<Button>> m_buttons;
    int m_perRow = 3;
    Selected m_selected;
    bool m_showing = false;
};

}

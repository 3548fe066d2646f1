#pragma once

#include "platform/ui/TabBarItem.h"
#include "kit/BadgeButton.h"
#include "kit/BottomTitle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// One tab of the custom bar: the item's picture over its title, and a red badge that follows the
// item's badge value. Its tag is the tab's index.
class TabBarButton : public BottomTitle {
public:
    TabBarButton();
    ~TabBarButton() override;
    static std::shared_ptr<TabBarButton> make();
    // A tab for `item` with index `tag`; a tap hands the button to `tapped`.
    static std::shared_ptr<TabBarButton> make(std::shared_ptr<platform::ui::TabBarItem> item, long tag,
        std::function<void(const std::shared_ptr<TabBarButton>&)> tapped);
    std::string className() const override { return "TabBarButton"; }

    const std::shared_ptr<platform::ui::TabBarItem>& item() const { return m_item; }
    // Shows the item and follows its badge value from now on.
    void setItem(std::shared_ptr<platform::ui::TabBarItem> item);
    std::shared_ptr<BadgeButton> badgeButton() const { return m_badgeButton.lock(); }

    void layoutSubviews() override;

    // Moves the selected look from `current` (if any) to `next`, which becomes current.
    static void moveSelection(std::shared_ptr<TabBarButton>& current, const std::shared_ptr<TabBarButton>& next);

private:
    void badgeValueDidChange(const std::optional<std::string>& value);
    void stopObserving();

    std::shared_ptr<platform::ui::TabBarItem> m_item;
    platform::ui::TabBarItem::Token m_badgeToken = 0;
    std::weak_ptr<BadgeButton> m_badgeButton;
};

}

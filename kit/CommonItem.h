#pragma once

#include "platform/ui/ScreenKey.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class ViewController;
}

namespace vq {

// One row of a settings list. Its kind (the subclass) decides the accessory on the right.
class CommonItem {
public:
    using Operation = std::function<void()>;
    // The screen a tap pushes: made by `make` (classType 0) or, for any other classType, the
    // initial screen of the storyboard `storyboard`.
    struct DestClass {
        std::optional<platform::ui::ScreenKey> storyboard;
        std::function<std::shared_ptr<platform::ui::ViewController>()> make;
    };

    virtual ~CommonItem() = default;

    // A new item of the given kind (CommonItem::itemWithTitle<CommonSwitchItem>(...)), its title
    // set before its icon.
    template <class Item = CommonItem>
    static std::shared_ptr<Item> itemWithTitle(std::optional<std::string> title, std::optional<std::string> icon = std::nullopt)
    {
        auto item = std::make_shared<Item>();
        item->setTitle(std::move(title));
        item->setIcon(std::move(icon));
        return item;
    }

    const std::optional<std::string>& icon() const { return m_icon; }
    void setIcon(std::optional<std::string> icon) { m_icon = std::move(icon); }
    // Also the user-defaults key of the row's switch or text.
    const std::optional<std::string>& title() const { return m_title; }
    virtual void setTitle(std::optional<std::string> title) { m_title = std::move(title); }
    const std::optional<std::string>& subTitle() const { return m_subTitle; }
    void setSubTitle(std::optional<std::string> subTitle) { m_subTitle = std::move(subTitle); }
    // Any value shows a badge in place of every other accessory.
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::optional<std::string> value) { m_badgeValue = std::move(value); }
    const std::optional<DestClass>& destClass() const { return m_destClass; }
    void setDestClass(std::optional<DestClass> destClass) { m_destClass = std::move(destClass); }
    std::int32_t classType() const { return m_classType; }
    void setClassType(std::int32_t type) { m_classType = type; }
    // Runs on every tap, after any push.
    const Operation& operation() const { return m_operation; }
    void setOperation(Operation operation) { m_operation = std::move(operation); }
    // Not read by the table.
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

private:
    std::optional<std::string> m_icon;
    std::optional<std::string> m_title;
    std::optional<std::string> m_subTitle;
    std::optional<std::string> m_badgeValue;
    std::optional<DestClass> m_destClass;
    std::int32_t m_classType = 0;
    Operation m_operation;
    double m_height = 0;
};

}

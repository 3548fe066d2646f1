/*
 * Builds a row item that carries the screen it leads to.
 */
#pragma once

#include "kit/CommonItem.h"

namespace vq {

// A row with the arrow, usually pushing a screen.
class CommonArrowItem : public CommonItem {
public:
    static std::shared_ptr<CommonArrowItem> itemWithTitle(std::optional<std::string> title, std::optional<std::string> icon,
                                                          std::optional<DestClass> destClass)
    {
        // Qualified because this class's own function of the same name hides the base template.
        auto item = CommonItem::itemWithTitle<CommonArrowItem>(std::move(title), std::move(icon));
        item->setDestClass(std::move(destClass));
        return item;
    }
};

}

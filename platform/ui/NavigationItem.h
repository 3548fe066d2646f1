#pragma once

#include "platform/ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class View;

// What a screen shows in the navigation bar while it is on top.
class NavigationItem {
public:
    const std::string& title() const { return m_title; }
    void setTitle(std::string);
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View>);

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem>);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>>);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem>);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>>);

    // The item the next screen's back button shows for this one (its title when absent).
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem>);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool);

    // The navigation bar listens while it shows this item.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed();

    std::string m_title;
    std::shared_ptr<View> m_titleView;
    std::vector<std::shared_ptr<BarButtonItem>> m_left;
    std::vector<std::shared_ptr<BarButtonItem>> m_right;
    std::shared_ptr<BarButtonItem> m_back;
    bool m_hidesBackButton = false;
    std::function<void()> m_onChange;
};

}

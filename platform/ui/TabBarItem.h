#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>


namespace platform::ui {

// A tab's title, pictures and badge. Views that show the badge observe it.
class TabBarItem {
public:
    using Token = std::uint64_t;
    // Called with the new and the old value on every assignment of the badge value.
    using BadgeObserver = std::function<void(const std::optional<std::string>& now, const std::optional<std::string>& old)>;

    static std::shared_ptr<TabBarItem> make(std::string title = {}, std::shared_ptr<const Image> image = {},
                                            std::shared_ptr<const Image> selectedImage = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::shared_ptr<const Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<const Image> image) { m_image = std::move(image); }
    const std::shared_ptr<const Image>& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(std::shared_ptr<const Image> image) { m_selectedImage = std::move(image); }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }

    // No value: no badge.
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::optional<std::string>);
    Token observeBadgeValue(BadgeObserver);
    void removeBadgeObserver(Token);

private:
    std::string m_title;
    std::shared_ptr<const Image> m_image;
    std::shared_ptr<const Image> m_selectedImage;
    long m_tag = 0;
    std::optional<std::string> m_badgeValue;
    std::map<Token, BadgeObserver> m_observers;
    Token m_nextToken = 1;
};

}

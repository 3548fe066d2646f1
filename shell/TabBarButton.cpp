/*
 * Shows one tab item as a button and keeps a badge in step with it. setItem copies the title and
 * pictures once and then observes the badge value; each change goes to badgeValueDidChange, which
 * sets the badge's text and size, while layoutSubviews only moves it. The observer token belongs
 * to the current item, so it is given back before the item is replaced or the button dies.
 */
#include "shell/TabBarButton.h"

#include "kit/ColorHex.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kBadgeRightGap = 20;
constexpr double kBadgeTop = 5;
constexpr double kDotSide = 8;

}

TabBarButton::TabBarButton()
{
    titleLabel()->setFont(platform::Font::systemFont(10));
    setTitleColor(colorWithHexString("#999999"), Normal);
    setTitleColor(colorWithHexString("#9cc09a"), Selected);
}

TabBarButton::~TabBarButton()
{
    stopObserving();
}

std::shared_ptr<TabBarButton> TabBarButton::make()
{
    auto button = std::make_shared<TabBarButton>();
    auto badge = BadgeButton::make();
    // The button keeps only a weak pointer to the badge, so being a subview is what keeps it
    // alive.
    button->addSubview(badge);
    button->m_badgeButton = badge;
    return button;
}

std::shared_ptr<TabBarButton> TabBarButton::make(std::shared_ptr<platform::ui::TabBarItem> item, long tag,
    std::function<void(const std::shared_ptr<TabBarButton>&)> tapped)
{
    auto button = make();
    button->setItem(std::move(item));
    button->setTag(tag);
    // A strong pointer here would make the button own itself through its own tap handler.
    std::weak_ptr<TabBarButton> weak = button;
    button->addTarget(TouchUpInside, [weak, tapped = std::move(tapped)](Control&) {
        if (auto self = weak.lock(); self && tapped)
            tapped(self);
    });
    return button;
}

void TabBarButton::setItem(std::shared_ptr<platform::ui::TabBarItem> item)
{
    stopObserving();
    m_item = std::move(item);
    // A null item only ends the observing; the earlier title and pictures stay.
    if (!m_item)
        return;
    setTitle(m_item->title(), Normal);
    setImage(m_item->image(), Normal);
    setImage(m_item->selectedImage(), Selected);
    // weak_from_this is empty until a shared_ptr owns the button, so setItem must not be called
    // from the constructor.
    std::weak_ptr<View> weak = weak_from_this();
    m_badgeToken = m_item->observeBadgeValue([weak](const std::optional<std::string>& now, const auto&) {
        if (auto self = weak.lock())
            static_cast<TabBarButton&>(*self).badgeValueDidChange(now);
    });
}

void TabBarButton::badgeValueDidChange(const std::optional<std::string>& value)
{
    auto badge = m_badgeButton.lock();
    if (!badge)
        return;
    // A removed value hides the badge; without this it would show as a dot.
    badge->setBadgeValue(value ? value : std::optional<std::string>(BadgeButton::kHiddenValue));
    platform::Size size = badge->frame().size;
    // An empty text means a dot, 8 by 8; in a button 90 wide it starts at x = 90 - 8 - 20 = 62.
    // Other values keep the badge's own size.
    if (value && value->empty())
        size = {kDotSide, kDotSide};
    badge->setFrame({bounds().width() - size.width - kBadgeRightGap, kBadgeTop, size.width, size.height});
}

void TabBarButton::layoutSubviews()
{
    BottomTitle::layoutSubviews();
    if (auto badge = m_badgeButton.lock()) {
        auto frame = badge->frame();
        // The width may have changed since the badge was placed, so only x is worked out again.
        frame.origin.x = bounds().width() - frame.width() - kBadgeRightGap;
        badge->setFrame(frame);
    }
}

void TabBarButton::stopObserving()
{
    if (m_item && m_badgeToken)
        m_item->removeBadgeObserver(m_badgeToken);
    m_badgeToken = 0;
}

void TabBarButton::moveSelection(std::shared_ptr<TabBarButton>& current, const std::shared_ptr<TabBarButton>& next)
{
    // Deselecting comes first, so that when both are the same button it ends up selected. `next`
    // must not be null.
    if (current)
        current->setSelected(false);
    next->setSelected(true);
    current = next;
}

}

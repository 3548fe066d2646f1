/*
 * Builds the emotion sets and swaps their list views above a tab bar. A click on the bar reaches
 * emotionTabBarDidClickBarItem, which removes the list on show, picks or builds the next one and
 * asks for layout. The fixed sets are built on first use and then kept, while the recent set is
 * read anew at each click.
 */
#include "kit/EmotionKeyboard.h"

#include "platform/graphics/GraphicsContext.h"
#include "kit/EmotionListView.h"
#include "kit/EmotionManager.h"
#include "kit/EmotionTabBar.h"
#include "kit/EmotionTable.h"
#include "kit/ImageNamed.h"

#include <cmath>

namespace vq {

namespace {

std::vector<Emotion> pictureSet(const std::vector<PictureEmotion>& set)
{
    std::vector<Emotion> emotions;
    for (const auto& picture : set)
        emotions.push_back({EmotionTable::postCode(picture.number), EmotionTable::imageName(picture.number), std::nullopt});
    return emotions;
}

}

std::shared_ptr<EmotionKeyboard> EmotionKeyboard::make(const platform::Rect& frame)
{
    auto keyboard = std::make_shared<EmotionKeyboard>(frame);
    // setUp calls shared_from_this to become the bar's delegate, which works only once a shared
    // pointer owns the keyboard, so it cannot run in the constructor.
    keyboard->setUp();
    return keyboard;
}

EmotionKeyboard::EmotionKeyboard(const platform::Rect& frame) : View(frame)
{
}

std::vector<Emotion> EmotionKeyboard::defaultEmotions()
{
    return pictureSet(EmotionTable::faces());
}

std::vector<Emotion> EmotionKeyboard::emojiEmotions()
{
    std::vector<Emotion> emotions;
    // With a code but no picture name, these count as characters rather than pictures.
    for (const auto& code : EmotionTable::emojiCodes())
        emotions.push_back({std::nullopt, std::nullopt, code});
    return emotions;
}

std::vector<Emotion> EmotionKeyboard::lxhEmotions()
{
    return pictureSet(EmotionTable::flowers());
}

void EmotionKeyboard::setUp()
{
    auto bar = EmotionTabBar::make();
    m_tabBar = bar;
    bar->setDelegate(std::static_pointer_cast<EmotionKeyboard>(shared_from_this()));
    addSubview(bar);
}

std::shared_ptr<EmotionListView> EmotionKeyboard::listView(std::shared_ptr<EmotionListView>& slot,
                                                           std::vector<Emotion> (*fill)())
{
    // The slot is a reference to the member, so the filled list survives removal from the view and
    // returns without being built again.
    if (!slot) {
        slot = EmotionListView::make();
        slot->setEmotions(fill());
    }
    return slot;
}

void EmotionKeyboard::emotionTabBarDidClickBarItem(EmotionTabBar&, int buttonType)
{
    if (auto shown = showingListView())
        shown->removeFromSuperview();
    std::shared_ptr<EmotionListView> list;
    switch (buttonType) {
    case EmotionTabBar::Recent:
        // Recent emotions can change between clicks, so this list is not reused.
        m_recentListView = EmotionListView::make();
        m_recentListView->setEmotions(EmotionManager::recentEmotions());
        list = m_recentListView;
        break;
    case EmotionTabBar::Default:
        list = listView(m_defaultListView, &EmotionKeyboard::defaultEmotions);
        break;
    case EmotionTabBar::Emoji:
        list = listView(m_emojiListView, &EmotionKeyboard::emojiEmotions);
        break;
    case EmotionTabBar::Lxh:
        list = listView(m_lxhListView, &EmotionKeyboard::lxhEmotions);
        break;
    default:
        // The list on show has already been removed, so the last subview may be the tab bar; the
        // cast then gives null and no list counts as shown.
        if (!subviews().empty())
            m_showingListView = std::dynamic_pointer_cast<EmotionListView>(subviews().back());
        return;
    }
    addSubview(list);
    m_showingListView = list;
    // A new list starts with an empty frame and gets its size in layoutSubviews.
    setNeedsLayout();
}

void EmotionKeyboard::layoutSubviews()
{
    const double width = bounds().width();
    const double barTop = bounds().height() - kTabBarHeight;
    if (auto bar = tabBar())
        bar->setFrame({0, barTop, width, kTabBarHeight});
    // A height of 253 leaves 216 for the list above the 37-point bar; a keyboard lower than the
    // bar gives the list height 0 instead of a negative one.
    if (auto list = showingListView())
        list->setFrame({0, 0, width, std::max(0.0, barTop)});
}

void EmotionKeyboard::draw(platform::GraphicsContext& context, const platform::Rect&)
{
    const auto tile = bundleImageNamed("emoticon_keyboard_background");
    // The tile's size is the step of both loops below, so a zero width or height would never let
    // them end.
    if (!tile || tile->size().width <= 0 || tile->size().height <= 0)
        return;
    const auto size = tile->size();
    for (double y = 0; y < bounds().height(); y += size.height) {
        for (double x = 0; x < bounds().width(); x += size.width)
            context.drawImage(*tile, {x, y, size.width, size.height});
    }
}

}

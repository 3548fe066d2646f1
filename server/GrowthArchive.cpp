/*
 * Keeps each child's saved stories in memory and renders stories as HTML cards. Adding checks the
 * lengths and the look before it takes the lock, then inserts at the front, so cutting the list's
 * end drops the oldest. Readers get a copy, which can be rendered without the lock.
 */
#include "server/GrowthArchive.h"

#include "platform/foundation/HtmlText.h"
#include "platform/foundation/Utf16.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vq::server {

namespace {

constexpr std::pair<const char*, const char*> kLooks[]{{"leaves", "cover-course-leaves"}, {"moon", "cover-course-moon"},
    {"flowers", "cover-spring"}};

// The picture of a look, as the fixture weeks show theirs; none for a look the page does not offer.
std::string lookPicture(const std::string& look)
{
    for (const auto& [name, cover] : kLooks) {
        if (look == name)
            return std::string("<img src=\"/zimg/") + cover + "?p=1&amp;w=220&amp;h=164\" width=\"110\" height=\"82\" alt=\"\">";
    }
    return std::string();
}

// An empty look passes as well; its card has no picture.
bool isLook(const std::string& look)
{
    return look.empty() || std::any_of(std::begin(kLooks), std::end(kLooks), [&](const auto& entry) { return look == entry.first; });
}

bool fits(const std::string& text, std::size_t characters)
{
    // Counts UTF-16 units, but only when the byte size leaves it open. With a limit of 100, 90
    // bytes fit at once, 401 cannot fit, and 300 are counted.
    return text.size() <= characters || (text.size() <= characters * 4 && platform::utf16::length(text) <= characters);
}

}

bool GrowthArchive::add(const std::string& child, Story story)
{
    if (!fits(story.title, kMaxTitleCharacters) || !fits(story.story, kMaxStoryCharacters) || !isLook(story.look))
        return false;
    std::lock_guard lock(m_mutex);
    auto& stories = m_stories[child];
    stories.insert(stories.begin(), std::move(story));
    if (stories.size() > kMaxStories)
        stories.resize(kMaxStories);
    return true;
}

std::vector<GrowthArchive::Story> GrowthArchive::storiesOf(const std::string& child) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_stories.find(child);
    return found == m_stories.end() ? std::vector<Story>{} : found->second;
}

std::string GrowthArchive::cardsOf(const std::vector<Story>& stories)
{
    std::string cards;
    for (const auto& story : stories) {
        // The look is not written out itself: it only selects markup from the table, so it needs
        // no escaping.
        cards += "<div class=\"card row story\">" + lookPicture(story.look) + "<div class=\"text\"><h3>" + platform::htmlEscaped(story.title)
            + "</h3><p>" + platform::htmlEscaped(story.story) + "</p></div></div>\n";
    }
    return cards;
}

}

#include "server/GrowthArchive.h"

#include "platform/foundation/HtmlText.h"

#include <utility>

namespace vq::server {

namespace {

// The picture of a look, as the fixture weeks show theirs; none for a look the page does not offer.
std::string lookPicture(const std::string& look)
{
    for (const auto& [name, cover] : {std::pair{"leaves", "cover-course-leaves"}, std::pair{"moon", "cover-course-moon"},
             std::pair{"flowers", "cover-spring"}}) {
        if (look == name)
            return std::string("<img src=\"/zimg/") + cover + "?p=1&amp;w=220&amp;h=164\" width=\"110\" height=\"82\" alt=\"\">";
    }
    return std::string();
}

}

void GrowthArchive::add(const std::string& child, Story story)
{
    std::lock_guard lock(m_mutex);
    auto& stories = m_stories[child];
    stories.insert(stories.begin(), std::move(story));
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
        cards += "<div class=\"card row story\">" + lookPicture(story.look) + "<div class=\"text\"><h3>" + platform::htmlEscaped(story.title)
            + "</h3><p>" + platform::htmlEscaped(story.story) + "</p></div></div>\n";
    }
    return cards;
}

}

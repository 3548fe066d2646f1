#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vq::server {

// The weeks each child's family saved from the growth archive's template page, newest first,
// kept while the server runs: the newest `kMaxStories` of each child. Any thread.
class GrowthArchive {
public:
    static constexpr std::size_t kMaxStories = 100;
    static constexpr std::size_t kMaxTitleCharacters = 100;
    static constexpr std::size_t kMaxStoryCharacters = 2000;

    struct Story {
        std::string title;
        std::string story;
        // The template's look: "leaves", "moon" or "flowers".
        std::string look;
    };

    // False (nothing kept) for a title or story past its length or a look the page does not offer.
    bool add(const std::string& child, Story story);
    std::vector<Story> storiesOf(const std::string& child) const;

    // The saved weeks as the archive page's cards, their texts escaped.
    static std::string cardsOf(const std::vector<Story>& stories);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Story>> m_stories;
};

}

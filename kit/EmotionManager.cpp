#include "kit/EmotionManager.h"

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "kit/EmotionKeys.h"

namespace vq {

std::vector<Emotion> EmotionManager::recentEmotions()
{
    const auto root = platform::KeyedArchive::unarchiveObjectWithFile(platform::Sandbox::documents() / kRecentEmotionsFile);
    if (!root || !root->isArray())
        return {};
    std::vector<Emotion> emotions;
    for (const auto& item : root->asArray()) {
        auto emotion = Emotion::fromValue(item);
        // One entry that is not an emotion makes the whole file untrusted.
        if (!emotion)
            return {};
        emotions.push_back(std::move(*emotion));
    }
    if (emotions.size() > kRecentLimit)
        emotions.resize(kRecentLimit);
    return emotions;
}

bool EmotionManager::addRecentEmotion(const Emotion& emotion)
{
    auto emotions = recentEmotions();
    emotions.insert(emotions.begin(), emotion);
    if (emotions.size() > kRecentLimit)
        emotions.resize(kRecentLimit);
    platform::Value::Array archived;
    for (const auto& item : emotions)
        archived.push_back(item.toValue());
    return platform::KeyedArchive::archiveRootObject(platform::Value(std::move(archived)),
                                                     platform::Sandbox::documents() / kRecentEmotionsFile);
}

}

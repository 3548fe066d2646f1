#pragma once

#include "kit/Emotion.h"

#include <cstddef>
#include <vector>

namespace vq {

// The recently chosen emotions, newest first, kept in "emotions.archive" in the documents folder.
class EmotionManager {
public:
    // One keyboard page: older emotions fall off the end.
    static constexpr std::size_t kRecentLimit = 20;

    // Empty when the file is missing or does not decode as a list of emotions.
    static std::vector<Emotion> recentEmotions();
    // Puts the emotion in front (choosing it again adds it again); false when the file could not
    // be written.
    static bool addRecentEmotion(const Emotion&);
};

}

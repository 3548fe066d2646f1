#pragma once

namespace vq {

// Posted by the emotion keyboard; the chosen emotion's dictionary (Emotion::toValue) travels in
// the user info under kSelectEmotionKey.
inline constexpr const char* kEmotionDidSelectNotification = "EmotionDidSelectNotification";
inline constexpr const char* kEmotionDidDeleteNotification = "EmotionDidDeleteNotification";
inline constexpr const char* kSelectEmotionKey = "SelectEmotionKey";
// The recent list, in the documents folder.
inline constexpr const char* kRecentEmotionsFile = "emotions.archive";

}

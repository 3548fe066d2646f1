#pragma once

#include <map>
#include <string>
#include <vector>

namespace vq {

// The emotions the client knows, in one place for the post text, the emoji label and the emotion
// keyboard. A picture emotion is written "[em:<number>:]" in post texts and drawn from the image
// named by its number (resources/images/emotion, made by scripts/make-emotion-images).
struct PictureEmotion {
    std::string number;
    // Its chat code in the emoji label ("/::)"); empty when it has none.
    std::string labelCode;
};

class EmotionTable {
public:
    // The face set, numbers 1 to 40, each with a chat code.
    static const std::vector<PictureEmotion>& faces();
    // The flower set ("浪小花"), numbers 101 to 108.
    static const std::vector<PictureEmotion>& flowers();
    // Hexadecimal code points of the character emotions.
    static const std::vector<std::string>& emojiCodes();

    // "[em:12:]" for "12".
    static std::string postCode(const std::string& number);
    // The image name of an emotion number: the number itself.
    static std::string imageName(const std::string& number) { return number; }
    // Chat code -> image name, for every face that has a code.
    static const std::map<std::string, std::string>& labelCodeTable();
};

}

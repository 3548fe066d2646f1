/*
 * Checks the emotion tables against the bundled images and the character decoder, naming the entry
 * that fails.
 */
#include "kit/EmotionTable.h"
#include "kit/ImageNamed.h"
#include "kit/StringExtension.h"

#include <gtest/gtest.h>

#include <set>

using vq::EmotionTable;

TEST(EmotionTable, EveryPictureEmotionHasItsOwnImage)
{
    // One set spans both tables, since a number may not occur in faces and again in flowers.
    std::set<std::string> numbers;
    for (const auto* set : {&EmotionTable::faces(), &EmotionTable::flowers()}) {
        for (const auto& emotion : *set) {
            EXPECT_TRUE(numbers.insert(emotion.number).second) << emotion.number;
            const auto image = vq::bundleImageNamed(EmotionTable::imageName(emotion.number));
            ASSERT_TRUE(image) << emotion.number;
            EXPECT_EQ(image->pixelWidth(), 64);
        }
    }
    EXPECT_EQ(EmotionTable::postCode("12"), "[em:12:]");
}

TEST(EmotionTable, ChatCodesAreUniqueAndCharacterCodesDecode)
{
    // The table keeps one entry per code, so equal sizes mean that no two faces share a code.
    EXPECT_EQ(EmotionTable::labelCodeTable().size(), EmotionTable::faces().size());
    EXPECT_EQ(EmotionTable::labelCodeTable().at("/::)"), "1");
    for (const auto& code : EmotionTable::emojiCodes())
        EXPECT_TRUE(vq::isEmoji(vq::emojiWithStringCode(code))) << code;
}

/*
 * Shows posts made of emotion codes and blanks on a narrow screen and measures how far to the
 * right their text is really drawn. The posts are put on the stub board, the feed is opened, and
 * each text view is found by its original content while scrolling.
 */
#include "platform/graphics/Screen.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/RepeatedText.h"
#include "tests/kit/InkExtent.h"
#include "kit/ZKTextView.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class PostTextWidthTest : public vqtest::FeedScreenTest {};

}

// Posts of emotion images between blanks, in the feed of a 320-point screen: every image lies
// inside the text's frame, on as many lines as that takes, folded and unfolded.
TEST_F(PostTextWidthTest, EmotionsBetweenBlanksStayInsideTheText)
{
    // Set before the feed opens, because the text width expected below, 320 - 81 = 239, depends on
    // it.
    platform::Screen::main().setSize({320, 568});
    const std::vector<std::string> contents{
        vqtest::repeated("[em:1:] ", 60),
        vqtest::repeated("[em:2:]   ", 40),
        "今天" + vqtest::repeated(" [em:3:]", 50) + " 好",
    };
    for (const auto& content : contents)
        stub().momentBoard().add(platform::Json{{"label_type", "1"}, {"content", content}});
    open();

    std::set<std::string> checked;
    for (int section = 0; section < static_cast<int>(contents.size()); ++section) {
        ASSERT_TRUE(tester->scrollToRow(feed->classNewsTableView(), platform::ui::IndexPath::forRow(0, section)));
        tester->pump();
        for (const auto& text : tester->findAllOfType<vq::ZKTextView>()) {
            const std::string content = text->oldString();
            // Other posts may be on screen, and the same post may be seen again after scrolling;
            // insert() reports false for a repeat, so each content is measured once.
            if (std::find(contents.begin(), contents.end(), content) == contents.end() || !checked.insert(content).second)
                continue;
            const std::string what = content.substr(0, 30);
            const double width = text->bounds().width();
            EXPECT_EQ(width, 320 - 81) << what;
            EXPECT_TRUE(text->isLongerThanFold()) << what;
            EXPECT_LE(vqtest::inkedRight(*text, width + 600), static_cast<int>(width) + 1) << what;
            text->setIsFold(false);
            // The frame is enlarged after unfolding, since getTextHeight() has to answer for the
            // unfolded text.
            text->setFrame({text->frame().origin, {width, text->getTextHeight()}});
            EXPECT_GT(text->getTextLines(), 4) << what;
            EXPECT_LE(vqtest::inkedRight(*text, width + 600), static_cast<int>(width) + 1) << what << " unfolded";
        }
    }
    // Without this the test would pass even if no matching text view had been found.
    EXPECT_EQ(checked.size(), contents.size()) << "each post was shown";
}

/*
 * Drives the emotion keyboard's views, some on their own and some inside a whole keyboard or
 * window, and checks frames, pages, text and the stored recent list. A chosen or deleted emotion
 * travels as a notification through the default centre, where Posts records it. The recent list
 * lives in a file in the sandbox's documents folder, so a choice made through a key can be read
 * back through EmotionManager. Views get a frame and their emotions first and a layout pass before
 * their frames are compared.
 */
#include "kit/EmotionButton.h"
#include "kit/EmotionKeyboard.h"
#include "kit/EmotionKeys.h"
#include "kit/EmotionListView.h"
#include "kit/EmotionManager.h"
#include "kit/EmotionNotices.h"
#include "kit/EmotionPageView.h"
#include "kit/EmotionPopView.h"
#include "kit/EmotionTabBar.h"
#include "kit/EmotionTabBarButton.h"
#include "kit/EmotionTextView.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

using platform::Rect;
using vq::Emotion;

namespace {

// The third field, which holds a character's hex code for emoji, stays empty here. picture(12)
// gives the code "[em:12:]" and the number "12".
Emotion picture(int number)
{
    return {"[em:" + std::to_string(number) + ":]", std::to_string(number), std::nullopt};
}

// Numbers start at 1 while indexes start at 0, so the key at index 11 holds picture(12). A count
// of 0 gives an empty list.
std::vector<Emotion> pictures(int count)
{
    std::vector<Emotion> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(picture(i));
    return list;
}

// Records the keyboard's notifications.
class Posts {
public:
    // Both observers capture this object and are registered with it as their owner, so it has to
    // stay where it is until the destructor has run.
    Posts()
    {
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserverForName(vq::kEmotionDidSelectNotification, [this](const platform::Notification& n) {
            // A post from which no emotion can be read is recorded as an empty Emotion, so it
            // still counts and fails a comparison with a picture.
            chosen.push_back(vq::selectedEmotionOf(n).value_or(Emotion{}));
        }, this);
        center.addObserverForName(vq::kEmotionDidDeleteNotification, [this](const platform::Notification&) { ++deletes; }, this);
    }
    // The default centre outlives the test body. Without this removal, a later post would call
    // lambdas whose captured object is gone.
    ~Posts() { platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this); }

    std::vector<Emotion> chosen;
    int deletes = 0;
};

class EmotionKeyboardTest : public vqtest::SandboxTest {};

}

TEST_F(EmotionKeyboardTest, SetsArePagedByTwenty)
{
    // A set fills pages of 20 and the rest goes on a last, shorter page: 41 gives 20, 20 and 1.
    // The dots show only from two pages on, so 20 emotions hide them and 21 bring them out.
    const struct {
        int emotions;
        std::vector<std::size_t> pageSizes;
        bool dotsShown;
    } cases[] = {
        {41, {20, 20, 1}, true},
        {20, {20}, false},
        {21, {20, 1}, true},
        {0, {}, false},
    };
    for (const auto& c : cases) {
        auto list = vq::EmotionListView::make({0, 0, 320, 179});
        list->setEmotions(pictures(c.emotions));
        list->layoutIfNeeded();
        std::vector<std::size_t> sizes;
        for (const auto& page : list->pages())
            sizes.push_back(page->emotionButtons().size());
        EXPECT_EQ(sizes, c.pageSizes) << c.emotions;
        EXPECT_EQ(list->pageControl()->numberOfPages(), static_cast<long>(c.pageSizes.size())) << c.emotions;
        EXPECT_EQ(!list->pageControl()->isHidden(), c.dotsShown) << c.emotions;
        // The content is one 320-point width per page: 960 for 41 emotions and 0 for an empty set.
        EXPECT_DOUBLE_EQ(list->scrollView()->contentSize().width, 320.0 * static_cast<double>(c.pageSizes.size()));
        if (c.pageSizes.size() > 1) {
            // The second page starts exactly one width to the right. Pages are 154 points high in
            // a list of 179, which leaves 25 points outside them.
            EXPECT_EQ(list->pages()[1]->frame(), (Rect{320, 0, 320, 154}));
        }
    }
}

TEST_F(EmotionKeyboardTest, ScrollingMovesTheCurrentDot)
{
    auto list = vq::EmotionListView::make({0, 0, 320, 179});
    list->setEmotions(pictures(41));
    list->layoutIfNeeded();
    // The dot changes once more than half of the next page is in view. With 320-point pages, 159
    // still rounds to page 0, 161 rounds to page 1 and 640 is exactly page 2.
    for (const auto& [offset, page] : std::vector<std::pair<double, long>>{{0, 0}, {159, 0}, {161, 1}, {640, 2}}) {
        list->scrollView()->setContentOffset({offset, 0});
        EXPECT_EQ(list->pageControl()->currentPage(), page) << offset;
    }
}

TEST_F(EmotionKeyboardTest, PageLaysOutSevenByThreeWithDeleteLast)
{
    auto page = vq::EmotionPageView::make({0, 0, 320, 154});
    page->setEmotions(pictures(20));
    page->layoutIfNeeded();
    // A 20-point margin on each side leaves 280 by 114 points, so a cell is 40 wide and 38 high.
    const double w = (320 - 40) / 7.0;
    const double h = (154 - 40) / 3.0;
    EXPECT_EQ(page->emotionButtons()[0]->frame(), (Rect{20, 20, w, h}));
    // Index 8 is one full row of seven plus one, so it sits in the second row and second column,
    // at (60, 58).
    EXPECT_EQ(page->emotionButtons()[8]->frame(), (Rect{20 + w, 20 + h, w, h}));
    // Index 19 is 2 * 7 + 5, the last but one cell of the third row. The 21st cell is left for the
    // delete key, which is why a page takes no more than 20 emotions.
    EXPECT_EQ(page->emotionButtons()[19]->frame(), (Rect{20 + 5 * w, 20 + 2 * h, w, h}));
    EXPECT_EQ(page->deleteButton()->frame(), (Rect{320 - 20 - w, 154 - 20 - h, w, h}));
}

TEST_F(EmotionKeyboardTest, KeyboardStartsOnTheDefaultSetAndRecentShowsWhatWasChosen)
{
    Posts posts;
    auto keyboard = vq::EmotionKeyboard::make({0, 0, 320, 216});
    keyboard->layoutIfNeeded();
    auto shown = keyboard->showingListView();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->emotions(), vq::EmotionKeyboard::defaultEmotions());
    // The list and the tab bar share the keyboard's height: 179 + 37 = 216.
    EXPECT_EQ(shown->frame(), (Rect{0, 0, 320, 179}));
    EXPECT_EQ(keyboard->tabBar()->frame(), (Rect{0, 179, 320, 37}));
    // The tab of the set on show is disabled, so this also tells which tab is selected.
    EXPECT_FALSE(keyboard->tabBar()->tabBarItems()[1]->isEnabled());

    auto key = shown->pages()[0]->emotionButtons()[11];
    key->sendActions(platform::ui::Control::TouchUpInside);
    // The same key is pressed twice to show that the recent list keeps duplicates: the check below
    // expects picture 12 two times.
    key->sendActions(platform::ui::Control::TouchUpInside);
    ASSERT_EQ(posts.chosen.size(), 2u);
    EXPECT_EQ(posts.chosen[0], picture(12));

    auto tabs = keyboard->tabBar()->tabBarItems();
    // Tabs answer to the touch going down, while the emotion keys answer to it being lifted inside
    // them.
    tabs[0]->sendActions(platform::ui::Control::TouchDown);
    keyboard->layoutIfNeeded();
    EXPECT_EQ(keyboard->showingListView()->emotions(), (std::vector<Emotion>{picture(12), picture(12)}));
    EXPECT_FALSE(tabs[0]->isEnabled());
    EXPECT_TRUE(tabs[1]->isEnabled());

    tabs[2]->sendActions(platform::ui::Control::TouchDown);
    EXPECT_EQ(keyboard->showingListView()->emotions(), vq::EmotionKeyboard::emojiEmotions());
    // After two switches there are still just two subviews, so a list shown earlier does not stay
    // behind the new one.
    EXPECT_EQ(keyboard->subviews().size(), 2u);
}

TEST_F(EmotionKeyboardTest, RecentListIsBoundedNewestFirst)
{
    // With 25 added, picture 25 is in front and picture 6 at the back. That is 20 entries, and the
    // five oldest have dropped out.
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(vq::EmotionManager::addRecentEmotion(picture(i)));
    const auto recent = vq::EmotionManager::recentEmotions();
    ASSERT_EQ(recent.size(), vq::EmotionManager::kRecentLimit);
    EXPECT_EQ(recent.front(), picture(25));
    EXPECT_EQ(recent.back(), picture(6));
}

TEST_F(EmotionKeyboardTest, RecentFileThatDoesNotDecodeIsIgnored)
{
    using platform::Value;
    const auto file = platform::Sandbox::documents() / vq::kRecentEmotionsFile;
    // A row holds either a value to archive or raw bytes to write. An empty archived field selects
    // the raw bytes.
    const struct {
        const char* what;
        std::optional<Value> archived;
        const char* bytes;
    } cases[] = {
        {"not an archive", std::nullopt, "garbage"},
        {"a dictionary", Value(Value::Dictionary{{"chs", "[em:1:]"}}), nullptr},
        {"a number among emotions", Value(Value::Array{picture(1).toValue(), Value(3)}), nullptr},
        {"a member of the wrong type", Value(Value::Array{Value(Value::Dictionary{{"png", 1}})}), nullptr},
    };
    for (const auto& c : cases) {
        if (c.archived)
            ASSERT_TRUE(platform::KeyedArchive::archiveRootObject(*c.archived, file));
        else
            ASSERT_TRUE(platform::files::writeAtomically(file, c.bytes));
        // One bad member discards the whole list: the third row also holds a valid picture 1, yet
        // nothing is returned.
        EXPECT_TRUE(vq::EmotionManager::recentEmotions().empty()) << c.what;
        // Adding must also work on top of the unreadable file, and the new list then holds the
        // added emotion alone.
        ASSERT_TRUE(vq::EmotionManager::addRecentEmotion(picture(2))) << c.what;
        EXPECT_EQ(vq::EmotionManager::recentEmotions(), std::vector<Emotion>{picture(2)}) << c.what;
    }
}

TEST_F(EmotionKeyboardTest, DeleteKeyRemovesAWholeEmotionCode)
{
    Posts posts;
    auto text = vq::EmotionTextView::make({0, 0, 300, 100});
    // The lambda owns a reference to the text view, so the view lives at least until the token is
    // removed at the end. This observer has no owner, which makes the token the handle for
    // removing it.
    auto token = platform::NotificationCenter::defaultCenter().addObserverForName(vq::kEmotionDidDeleteNotification,
        [text](const platform::Notification&) { text->deleteBackward(); });
    text->insertText("好");
    text->insertEmtion(picture(12));
    text->insertText("b");
    text->insertEmtion(picture(3));
    // This one has only a character code, so it goes in as the character U+1F600 and not as an
    // attachment.
    text->insertEmtion({std::nullopt, std::nullopt, "1F600"});
    EXPECT_EQ(text->fullText(), "好[em:12:]b[em:3:]😀");

    auto page = vq::EmotionPageView::make({0, 0, 320, 154});
    page->deleteButton()->sendActions(platform::ui::Control::TouchUpInside);
    page->deleteButton()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(posts.deletes, 2);
    // The first delete takes the whole 😀 and the second takes picture 3 with all of its code
    // "[em:3:]", not just the closing bracket.
    EXPECT_EQ(text->fullText(), "好[em:12:]b");
    EXPECT_EQ(text->attachments().size(), 1u);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(EmotionKeyboardTest, PicturesReplaceTheSelectionAndKeepTheirPlaceWhileTyping)
{
    auto text = vq::EmotionTextView::make({0, 0, 300, 100});
    text->setText("今天天气好");
    // The range is a location and a length, so {2, 2} selects "天气".
    text->setSelectedRange({2, 2});
    text->insertEmtion(picture(1));
    // A picture takes up one position however long its code is: it replaces two characters at 2
    // and leaves the caret at 3.
    EXPECT_EQ(text->selectedRange(), (platform::Range{3, 0}));
    EXPECT_EQ(text->fullText(), "今天[em:1:]好");
    text->setSelectedRange({0, 0});
    text->insertEmtion(picture(2));
    // Picture 1 moves from position 2 to 4 as these two go in before it, and its code must move
    // along with it.
    text->insertText("啊");
    EXPECT_EQ(text->fullText(), "[em:2:]啊今天[em:1:]好");
    text->insertEmtion({std::nullopt, std::nullopt, std::nullopt}); // neither picture nor character
    EXPECT_EQ(text->fullText(), "[em:2:]啊今天[em:1:]好");
}

// A long press that has already ended at a point of the page.
class EndedPress : public platform::ui::LongPressGestureRecognizer {
public:
    // The touch has to come first so that the recognizer has a location to report. The state is
    // then set directly, without waiting out the press time.
    void endAt(platform::Point point)
    {
        platform::ui::Touch touch;
        touch.locationInWindow = point;
        touchBegan(touch);
        setState(State::Ended);
    }
};

TEST_F(EmotionKeyboardTest, LongPressEndingOverDeleteNeitherDeletesNorSelects)
{
    Posts posts;
    auto page = vq::EmotionPageView::make({0, 0, 320, 154});
    page->setEmotions(pictures(5));
    page->layoutIfNeeded();

    // The delete key has its own action for taps, so a long press ending on it must post nothing
    // at all.
    const auto del = page->deleteButton()->frame();
    auto overDelete = std::make_shared<EndedPress>();
    overDelete->endAt({del.midX(), del.midY()});
    page->longPressPageView(*overDelete);
    EXPECT_EQ(posts.deletes, 0);
    EXPECT_TRUE(posts.chosen.empty());

    // Index 4 is the last of the five pictures. A press ending on it counts as a choice and goes
    // into the recent list too.
    const auto key = page->emotionButtons()[4]->frame();
    auto overKey = std::make_shared<EndedPress>();
    overKey->endAt({key.midX(), key.midY()});
    page->longPressPageView(*overKey);
    EXPECT_EQ(posts.chosen, std::vector<Emotion>{picture(5)});
    EXPECT_EQ(vq::EmotionManager::recentEmotions(), std::vector<Emotion>{picture(5)});
}

TEST_F(EmotionKeyboardTest, TappingAKeyChoosesItUnderAMagnifierForAQuarterSecond)
{
    Posts posts;
    auto window = platform::ui::Window::make();
    window->makeKeyAndVisible();
    // The page sits at y = 300 so that page and window coordinates differ, and a mix-up of the two
    // would show.
    auto page = vq::EmotionPageView::make({0, 300, 320, 154});
    page->setEmotions(pictures(5));
    window->addSubview(page);
    window->layoutIfNeeded();
    platform::ui::TouchDriver(window).tap(*page->emotionButtons()[1]);
    EXPECT_EQ(posts.chosen, std::vector<Emotion>{picture(2)});

    const auto pop = page->popView();
    ASSERT_EQ(pop->superview(), window);
    // The magnifier is a child of the window, so the key's bounds are converted to window
    // coordinates before the two are compared.
    const auto key = page->emotionButtons()[1]->convertRect(page->emotionButtons()[1]->bounds(), nullptr);
    // The magnifier's bottom edge meets the middle of the key. Here the key starts at (60, 320)
    // and is 40 by 38, so its middle is (80, 339).
    EXPECT_DOUBLE_EQ(pop->frame().maxY(), key.midY());
    EXPECT_DOUBLE_EQ(pop->center().x, key.midX());
    EXPECT_EQ(pop->emotionButton()->emotion(), picture(2));

    clock->advance(0.25);
    // Moving the clock makes the removal due, and the loop then has to run for it to take place.
    loop().runUntilIdle();
    EXPECT_FALSE(pop->superview());
    // The window was made key for the shared application, which later tests use as well.
    platform::ui::Application::sharedApplication().reset();
}

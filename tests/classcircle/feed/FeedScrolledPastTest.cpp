// A long feed of one phone photo per moment while the server has not answered any picture yet:
// only the rows in sight ask for their pictures, and they are never behind rows out of sight.
#include "classcircle/MomentAddresses.h"
#include "platform/display/InputTranslator.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/WebImageManager.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/PhonePhoto.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class FeedScrolledPastTest : public vqtest::FeedScreenTest {
protected:
    static constexpr int kMoments = 60;

    // Cached moments of one phone photo each, every picture held unanswered by the server.
    void seedHeldPictures()
    {
        vq::GetClassNewsListModel cached;
        vq::server::ForcedReply held;
        held.neverAnswer = true;
        for (int i = 0; i < kMoments; ++i) {
            auto record = *moment("phone-" + std::to_string(i), "0000000" + std::to_string(1000 + i));
            record.images = {"phone-photo-" + std::to_string(i)};
            cached.add.push_back(record);
            stub().forceReply("/zimg/phone-photo-" + std::to_string(i), held);
        }
        vq::ClassNewsBusiness::updateClassNewsList({}, cached);
        // The cached feed alone: the server's own moments would bring pictures of their own.
        stub().forceReply("/vq/moments", held);
    }

    std::set<int> rowsInSight() const
    {
        std::set<int> rows;
        for (const auto& path : feed->classNewsTableView()->indexPathsForVisibleRows())
            rows.insert(path.section);
        return rows;
    }

    // The requests for the picture of the feed's row.
    std::size_t requestsFor(int row)
    {
        const auto& record = feed->cellList().at(static_cast<std::size_t>(row));
        return stub().requestLog().entriesFor("/zimg/" + record->images.at(0)).size();
    }

    bool everyRowInSightAsked()
    {
        for (int row : rowsInSight())
            if (requestsFor(row) == 0)
                return false;
        return true;
    }

    // The feed's rows whose pictures were asked for, in the order the server saw the requests.
    std::vector<int> rowsRequested()
    {
        std::vector<int> rows;
        const std::string prefix = "/zimg/phone-photo-";
        for (const auto& entry : stub().requestLog().entries())
            if (entry.path.rfind(prefix, 0) == 0)
                rows.push_back(rowOf(entry.path.substr(std::string("/zimg/").size())));
        return rows;
    }

    int rowOf(const std::string& picture) const
    {
        const auto& rows = feed->cellList();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (!rows[row]->images.empty() && rows[row]->images.front() == picture)
                return static_cast<int>(row);
        return -1;
    }

    static platform::ui::ImageDownloader& downloader()
    {
        return platform::ui::WebImageManager::sharedManager().imageDownloader();
    }
};

TEST_F(FeedScrolledPastTest, TheRowsInSightComeFirstAndRowsOutOfSightCostNoRequest)
{
    seedHeldPictures();
    open(false);
    const auto first = rowsInSight();
    ASSERT_FALSE(first.empty());
    ASSERT_LT(first.size(), platform::ui::ImageDownloader::kMaxFetching) << "a screen's rows leave fetch slots free";
    ASSERT_TRUE(loop().runUntil([&] { return everyRowInSightAsked(); }, 60));
    // The rows in sight went out first, and nothing waits in line behind them: the rows out of
    // sight (a row below the screen's edge aside) cost no request.
    EXPECT_EQ(downloader().queuedCount(), 0u);
    EXPECT_LE(downloader().fetchingCount(), first.size() + 1);
    const auto rows = static_cast<int>(feed->cellList().size());
    ASSERT_GT(rows, *first.rbegin() + 2) << "rows below the screen";
    for (int row = *first.rbegin() + 2; row < rows; ++row)
        EXPECT_EQ(requestsFor(row), 0u) << "row " << row << " was never in sight";
}

// A parent spins the wheel down a feed of 200 phone photos, many notches a turn of the loop: the
// rows the feed only passed (laid out for a turn or not at all) cost no request, and once the
// wheel stops, the rows in sight are the ones fetched, nothing waiting behind them.
TEST_F(FeedScrolledPastTest, AFastScrollPastManyRowsCostsNoRequestForTheRowsPassed)
{
    constexpr int kManyMoments = 200;
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    for (int i = kManyMoments - 1; i >= 0; --i) {
        stub().momentBoard().add(platform::Json{{"label_type", "1"}, {"content", "户外活动 " + std::to_string(i)},
            {"images", platform::Json::array({"phone-photo-" + std::to_string(i)})}, {"creator_id", "t-301"},
            {"creator_display_name", "张老师"}, {"creator_role", "2"}, {"resource_type", "0"}});
        stub().forceReply("/zimg/phone-photo-" + std::to_string(i), held);
    }
    open();
    for (int page = 0; page < 20 && feed->cellList().size() < std::size_t(kManyMoments); ++page) {
        feed->refreshFooter()->beginRefreshing();
        waitForFooter();
    }
    ASSERT_GE(feed->cellList().size(), std::size_t(kManyMoments));
    ASSERT_EQ(rowOf("phone-photo-0"), 0);
    const auto first = rowsInSight();
    ASSERT_TRUE(loop().runUntil([&] { return everyRowInSightAsked(); }, 60));
    tester->pump();
    const auto before = rowsRequested().size();

    platform::display::InputTranslator input(
        std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
    const auto table = feed->classNewsTableView();
    const platform::Rect onScreen = table->convertRect(table->bounds(), nullptr);
    const platform::Point pointer{onScreen.midX(), onScreen.midY()};
    // Each turn of the loop takes several wheel events, as the desktop hands a quick spin over,
    // and the window lays the rows out between them and at the turn's end.
    std::set<int> shownAtATurnsEnd;
    int turns = 0;
    while (*rowsInSight().begin() < 120) {
        ASSERT_LT(++turns, 40) << "the wheel moves the feed";
        for (int event = 0; event < 6; ++event)
            input.wheel(pointer, {0, -5});
        tester->pump();
        const auto shown = rowsInSight();
        shownAtATurnsEnd.insert(shown.begin(), shown.end());
    }
    const auto last = rowsInSight();
    ASSERT_LT(*last.rbegin() + 1, kManyMoments);
    ASSERT_TRUE(loop().runUntil([&] { return everyRowInSightAsked(); }, 60));
    tester->pump();

    // Every request since the wheel turned is for a row in sight now (or one just past an edge:
    // row heights measured off the main thread may move the edges by a row), each once.
    const auto rows = rowsRequested();
    const std::vector<int> sinceTheWheel(rows.begin() + static_cast<long>(before), rows.end());
    EXPECT_GE(sinceTheWheel.size(), last.size());
    EXPECT_LE(sinceTheWheel.size(), last.size() + 2) << "one request a row in sight";
    for (const int row : sinceTheWheel)
        EXPECT_TRUE(row >= *last.begin() - 1 && row <= *last.rbegin() + 1)
            << "row " << row << " was passed, yet requested (" << (shownAtATurnsEnd.count(row) ? "shown for a turn" : "never shown") << ")";
    for (const int row : last)
        EXPECT_EQ(std::count(sinceTheWheel.begin(), sinceTheWheel.end(), row), 1) << "row " << row << " in sight";
    EXPECT_GT(shownAtATurnsEnd.size(), last.size() + first.size()) << "rows were shown for a turn and passed";
    EXPECT_GT(turns, 3);
    EXPECT_EQ(downloader().queuedCount(), 0u);
    EXPECT_LE(downloader().fetchingCount(), last.size() + 1);
}

}

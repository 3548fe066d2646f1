// A long feed of one phone photo per moment while the server has not answered any picture yet:
// only the rows in sight ask for their pictures, and they are never behind rows out of sight.
#include "classcircle/MomentAddresses.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/WebImageManager.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/PhonePhoto.h"

#include <set>
#include <string>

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

}

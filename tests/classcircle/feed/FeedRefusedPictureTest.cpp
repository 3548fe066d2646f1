// Pictures the feed refuses: the row keeps its placeholder beside photos that show, and the
// picture is fetched and logged once for the session, however often its row comes back.
#include "classcircle/ClassNewsTableViewCell.h"
#include "platform/foundation/Log.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/HostilePictures.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class FeedRefusedPictureTest : public vqtest::FeedScreenTest {
protected:
    std::shared_ptr<vq::ClassNewsTableViewCell> rowOf(const std::string& momentId) const
    {
        for (const auto& cell : feed->classNewsTableView()->visibleCells()) {
            auto row = std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(cell);
            if (row && row->classNenwsModel() && row->classNenwsModel()->moment_id == momentId)
                return row;
        }
        return nullptr;
    }

    bool rowShows(const std::string& momentId, platform::Size points) const
    {
        const auto row = rowOf(momentId);
        const auto image = row ? row->bigImageView->image() : nullptr;
        return image && image->size() == points;
    }
};

struct RefusedRow {
    const char* name;
    std::string bytes;
    platform::Size points;
};

TEST_F(FeedRefusedPictureTest, ARefusedPictureKeepsItsPlaceholderAndIsFetchedAndLoggedOnce)
{
    const std::vector<RefusedRow> rows{
        // Each scan is one more pass over the picture: a few kilobytes that would hold a worker.
        {"ProgressiveJpegOfTooManyScans", vqtest::progressiveJpegOfScans(64, 64, 1000), {64, 64}},
        // Within the pixel bound, but taller than a side may be.
        {"PngTooTallButNarrow", vqtest::bilevelPngOf(16, 20000), {16, 20000}},
    };
    const platform::Size shown{800, 600};
    stub().forceReply("/vq/moments", vqtest::reply(500, ""));
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    int next = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.empty());
        const std::string refusedId = std::string("refused-") + row.name;
        const std::string photoId = std::string("photo-") + row.name;
        stub().forceReply("/zimg/" + refusedId, vqtest::reply(200, row.bytes, "image/jpeg"));
        stub().forceReply("/zimg/" + photoId, vqtest::reply(200, vqtest::greyJpegOf(800, 600, false), "image/jpeg"));
        vq::GetClassNewsListModel cached;
        for (const auto& id : {photoId, refusedId}) {
            auto record = *moment(id, "00000000" + std::to_string(next++));
            record.images = {id};
            cached.add.push_back(record);
        }
        vq::ClassNewsBusiness::updateClassNewsList({}, cached);
        lines.clear();

        // The feed opened three times: each time the row comes back into sight.
        for (int visit = 0; visit < 3; ++visit) {
            SCOPED_TRACE(visit);
            open(false);
            ASSERT_TRUE(rowOf(refusedId));
            ASSERT_TRUE(loop().runUntil([&] { return rowShows(photoId, shown); }));
            ASSERT_TRUE(loop().runUntilIdle());
            tester->pump();
            ASSERT_TRUE(rowOf(refusedId));
            EXPECT_FALSE(rowShows(refusedId, row.points)) << "the placeholder stays";
            ASSERT_TRUE(rowOf(refusedId)->bigImageView->image()) << "the placeholder stays";
        }
        EXPECT_EQ(stub().requestLog().entriesFor("/zimg/" + refusedId).size(), 1u);
        const auto naming = std::count_if(lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find("/zimg/" + refusedId) != std::string::npos; });
        EXPECT_EQ(naming, 1);
    }
    platform::Log::setSink({});
}

}

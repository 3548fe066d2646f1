// The pictures a screen asks for wait their turn on the wire: a few are out at once, the one
// asked for last goes next, and those nobody waits for any more are never sent.
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/ImageDownloader.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::HttpError;
using platform::ui::ImageDownloader;

namespace {

class ImageDownloadQueue : public vqtest::StandInServerTest {
protected:
    struct Download {
        std::shared_ptr<platform::HttpTask> task;
        bool done = false;
        bool hasImage = false;
    };

    void download(const std::string& path, Download& outcome)
    {
        outcome.task = ImageDownloader::sharedDownloader().downloadImage(stub().url(path), {},
            [&outcome](std::shared_ptr<const platform::Image> image, std::shared_ptr<const std::string>,
                       const std::optional<HttpError>&) {
                outcome.done = true;
                outcome.hasImage = image != nullptr;
            });
    }

    std::size_t requestsFor(const std::string& path) const { return server->requestLog().entriesFor(path).size(); }
    std::size_t pictureRequests() const
    {
        std::size_t count = 0;
        for (const auto& entry : server->requestLog().entries())
            count += entry.path.rfind("/img/", 0) == 0 ? 1 : 0;
        return count;
    }

    static std::string path(int i) { return "/img/queued-" + std::to_string(i) + ".png"; }
};

TEST_F(ImageDownloadQueue, AFewPicturesGoOutAtOnceTheLastAskedNextAndTheAbandonedNever)
{
    constexpr int kAsked = 20;
    constexpr int kOut = static_cast<int>(ImageDownloader::kMaxFetching);
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    for (int i = 0; i < kAsked; ++i)
        stub().forceReply(path(i), held);
    std::vector<Download> downloads(kAsked);
    for (int i = 0; i < kAsked; ++i)
        download(path(i), downloads[std::size_t(i)]);
    // The slots go to the last asked (the rows in sight); the rest wait unsent.
    ASSERT_TRUE(loop().runUntil([&] { return pictureRequests() == std::size_t(kOut); }));
    for (int i = kAsked - kOut; i < kAsked; ++i)
        EXPECT_EQ(requestsFor(path(i)), 1u) << i;

    // A row scrolled back into sight asks again for a waiting picture: it goes out before the others.
    Download again;
    download(path(2), again);
    downloads[kAsked - 1].task->cancel();
    ASSERT_TRUE(loop().runUntil([&] { return pictureRequests() == std::size_t(kOut + 1); }));
    EXPECT_EQ(requestsFor(path(2)), 1u);
    EXPECT_EQ(requestsFor(path(kAsked - kOut - 1)), 0u);

    // The parent leaves: every waiting picture is let go, none of the unsent ones goes out.
    for (auto& outcome : downloads)
        outcome.task->cancel();
    again.task->cancel();
    ASSERT_TRUE(loop().runUntil([&] {
        for (const auto& outcome : downloads)
            if (!outcome.done)
                return false;
        return again.done;
    }));
    ASSERT_TRUE(loop().runUntilIdle());
    EXPECT_EQ(pictureRequests(), std::size_t(kOut + 1));
}

// A second load of a picture whose reply is being decoded (a row's photo and its height, asked a
// moment apart) waits for that decode: one request, one refusal, whatever the outcome.
TEST_F(ImageDownloadQueue, APictureAskedAgainWhileItsReplyIsDecodedIsFetchedOnce)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    const std::vector<Row> rows{{"Decodable", vqtest::greyJpegOf(64, 48, false), true},
                                {"Refused", vqtest::progressiveJpegOfScans(64, 64, 1000), false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string picture = std::string("/img/decoding-") + row.name + ".jpg";
        stub().forceReply(picture, vqtest::reply(200, row.bytes, "image/jpeg"));
        vqtest::HeldDecodeQueue decoding;
        ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
        Download first;
        download(picture, first);
        ASSERT_TRUE(loop().runUntil([&] { return platform::ui::ImageDecodeQueue::shared().waiting() == 1; }));
        Download second;
        download(picture, second);
        decoding.release();
        ASSERT_TRUE(loop().runUntil([&] { return first.done && second.done; }));
        EXPECT_EQ(first.hasImage, row.decodes);
        EXPECT_EQ(second.hasImage, row.decodes);
        EXPECT_EQ(requestsFor(picture), 1u);
    }
}

}

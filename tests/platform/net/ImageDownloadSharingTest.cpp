#include "platform/graphics/Image.h"
#include "platform/ui/ImageDownloader.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using platform::HttpError;
using platform::ui::ImageDownloader;

namespace {

// What one completion reported. Completions write to it by reference, so it has to live until the
// download has finished or the test has stopped turning the loop.
struct SharedDownloadOutcome {
    bool done = false;
    bool hasImage = false;
    std::optional<HttpError::Code> error;
};

class ImageDownloadSharing : public vqtest::StandInServerTest {
protected:
    // Starts a download whose completion fills the outcome. The returned task stands for this one
    // waiter: cancelling it ends that waiter's download, while others on the same address keep
    // theirs. Callers that don't cancel drop it, and their downloads still complete.
    std::shared_ptr<platform::HttpTask> download(const std::string& path, SharedDownloadOutcome& outcome)
    {
        return ImageDownloader::sharedDownloader().downloadImage(stub().url(path), {},
            [&outcome](std::shared_ptr<const platform::Image> image, std::shared_ptr<const std::string>, const std::optional<HttpError>& error) {
                // Checked before the flag is set, so a second completion for the same waiter fails
                // here instead of silently overwriting the first result.
                EXPECT_FALSE(outcome.done) << "one completion per download";
                outcome.done = true;
                outcome.hasImage = image != nullptr;
                if (error)
                    outcome.error = error->code;
            });
    }

    std::size_t requestsFor(const std::string& path) const { return server->requestLog().entriesFor(path).size(); }

    // A real 4 by 4 white PNG, so a 200 reply with these bytes decodes and any failure in a test
    // comes from the forced status or body.
    static std::string pictureBytes()
    {
        const auto png = platform::Image::solid(platform::Color::white(), {4, 4})->pngData();
        return {png.begin(), png.end()};
    }
};

}

TEST_F(ImageDownloadSharing, OneRequestPerAddressServesEveryWaiter)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        // Empty means success. The checks below derive both expectations from it: an image exactly
        // when there is no error.
        std::optional<HttpError::Code> error;
    };
    const std::vector<Case> cases{
        {"a picture", 200, pictureBytes(), std::nullopt},
        {"a refusal", 404, "no such image", HttpError::Code::BadServerResponse},
        {"bytes that are no picture", 200, "not an image", HttpError::Code::CannotDecodeContent},
    };
    for (const auto& c : cases) {
        // The path is the same in each case, so entries left from the case before would spoil the
        // absolute counts of 1 and 2.
        server->requestLog().clear();
        stub().forceReply("/img/a.jpg", vqtest::reply(c.status, c.body, "image/png"));
        stub().forceReply("/img/b.jpg", vqtest::reply(200, pictureBytes(), "image/png"));
        // Sized before the downloads start because the completions keep references to the
        // elements; growing the vector later could move them.
        std::vector<SharedDownloadOutcome> same(3);
        SharedDownloadOutcome other;
        // The loop is not turned between these calls, so the second and third download find the
        // first one still unfinished and join it.
        for (auto& outcome : same)
            download("/img/a.jpg", outcome);
        download("/img/b.jpg", other);
        ASSERT_TRUE(loop().runUntil([&] { return other.done && same[0].done && same[1].done && same[2].done; })) << c.name;
        EXPECT_EQ(requestsFor("/img/a.jpg"), 1u) << c.name;
        EXPECT_EQ(requestsFor("/img/b.jpg"), 1u) << c.name << ": another address has its own request";
        EXPECT_TRUE(other.hasImage) << c.name;
        for (const auto& outcome : same) {
            EXPECT_EQ(outcome.hasImage, !c.error) << c.name;
            EXPECT_EQ(outcome.error, c.error) << c.name;
        }

        // The three waiters have finished by now, so this download has nothing to join: the log
        // goes from 1 entry to 2, after a success as well as after a failure.
        SharedDownloadOutcome later;
        download("/img/a.jpg", later);
        ASSERT_TRUE(loop().runUntil([&] { return later.done; })) << c.name;
        EXPECT_EQ(requestsFor("/img/a.jpg"), 2u) << c.name << ": a finished request is not a cache";
    }
}

TEST_F(ImageDownloadSharing, ACancelledWaiterLeavesTheOthersTheirRequest)
{
    vq::server::ForcedReply held;
    // The server takes the request and stays silent, so it is still in flight when one of its two
    // waiters cancels.
    held.neverAnswer = true;
    stub().forceReply("/img/held.jpg", held);
    SharedDownloadOutcome cancelled;
    SharedDownloadOutcome kept;
    auto task = download("/img/held.jpg", cancelled);
    download("/img/held.jpg", kept);
    ASSERT_TRUE(task);
    // Waits until the request has reached the server, so the cancel hits a running request and not
    // one that is still to be sent.
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor("/img/held.jpg") == 1; }));
    task->cancel();
    // The cancelled waiter is told through its completion, which the loop delivers, and not by
    // silence.
    ASSERT_TRUE(loop().runUntil([&] { return cancelled.done; }));
    EXPECT_EQ(cancelled.error, HttpError::Code::Cancelled);
    EXPECT_FALSE(kept.done);

    // Replacing the forced reply lets the held request be answered. The log still shows 1 entry,
    // so the remaining waiter got its picture from the original request and not from a restarted
    // one.
    stub().forceReply("/img/held.jpg", vqtest::reply(200, pictureBytes(), "image/png"));
    ASSERT_TRUE(loop().runUntil([&] { return kept.done; }));
    EXPECT_TRUE(kept.hasImage);
    EXPECT_EQ(requestsFor("/img/held.jpg"), 1u);
}

TEST_F(ImageDownloadSharing, TheRequestEndsWhenItsLastWaiterCancels)
{
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply("/img/held.jpg", held);
    SharedDownloadOutcome first;
    SharedDownloadOutcome second;
    auto one = download("/img/held.jpg", first);
    auto two = download("/img/held.jpg", second);
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor("/img/held.jpg") == 1; }));
    // With two waiters, the first cancel leaves one and the second leaves none, which is what ends
    // the shared request.
    one->cancel();
    two->cancel();
    ASSERT_TRUE(loop().runUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(first.error, HttpError::Code::Cancelled);
    EXPECT_EQ(second.error, HttpError::Code::Cancelled);

    stub().forceReply("/img/held.jpg", vqtest::reply(200, pictureBytes(), "image/png"));
    // The log tells the two possible ends apart: joining the cancelled request would leave it at 1
    // entry, a new request makes it 2.
    SharedDownloadOutcome fresh;
    download("/img/held.jpg", fresh);
    ASSERT_TRUE(loop().runUntil([&] { return fresh.done; }));
    EXPECT_TRUE(fresh.hasImage) << "a download after the cancel does not join the ended request";
    EXPECT_EQ(requestsFor("/img/held.jpg"), 2u);
}

TEST_F(ImageDownloadSharing, APictureAskedForAgainFromAFailedCompletionGetsAFreshRequestAndItsOwnOutcome)
{
    struct Case {
        const char* name;
        vq::server::ForcedReply failing;
        HttpError::Code error;
    };
    const std::vector<Case> cases{
        {"a refusal", vqtest::reply(404, "no such image", "text/plain"), HttpError::Code::BadServerResponse},
        {"bytes that are no picture", vqtest::reply(200, "not an image", "image/png"), HttpError::Code::CannotDecodeContent},
    };
    for (const auto& c : cases) {
        server->requestLog().clear();
        stub().forceReply("/img/again.jpg", c.failing);
        SharedDownloadOutcome first;
        SharedDownloadOutcome again;
        // Calls the downloader directly because the completion itself has to start the next
        // download, at the moment the first request is just being finished.
        ImageDownloader::sharedDownloader().downloadImage(stub().url("/img/again.jpg"), {},
            [&](std::shared_ptr<const platform::Image> image, std::shared_ptr<const std::string>, const std::optional<HttpError>& error) {
                first.done = true;
                first.hasImage = image != nullptr;
                if (error)
                    first.error = error->code;
                // The server mends the picture before the parent's screen asks for it again.
                stub().forceReply("/img/again.jpg", vqtest::reply(200, pictureBytes(), "image/png"));
                // If the failed request could still be joined here, this waiter would share its
                // error or wait for a completion that has already gone by.
                download("/img/again.jpg", again);
            });
        ASSERT_TRUE(loop().runUntil([&] { return again.done; })) << c.name;
        EXPECT_EQ(first.error, c.error) << c.name;
        EXPECT_FALSE(first.hasImage) << c.name;
        EXPECT_TRUE(again.hasImage) << c.name << ": the second download has its own outcome";
        EXPECT_FALSE(again.error) << c.name;
        EXPECT_EQ(requestsFor("/img/again.jpg"), 2u) << c.name << ": asked again, the picture is fetched again";
    }
}

// What each kind of image reply becomes, through the real transport against the stand-in server:
// the downloader's one completion with its image, bytes or error, and the manager's memory of
// failed addresses that decides whether a later load asks the server again.
#include "platform/ui/WebImageManager.h"
#include "tests/platform/services/ServicesFixture.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;
using vqtest::reply;

namespace {

// The held reply uses up this limit on three requests: the bare download and the two plain loads
// after it. It has to leave the other replies enough time to arrive, since running out gives
// TimedOut whatever was sent.
constexpr double kDownloadTimeoutSeconds = 1.0;

// Filled by the completion blocks of both helpers below. Bytes come only from the bare downloader
// and the cache type only from the manager, so the other helper leaves that field at its default.
struct DownloadOutcome {
    int completions = 0;
    std::shared_ptr<const Image> image;
    std::string bytes;
    std::optional<HttpError> error;
    ImageCache::CacheType type = ImageCache::CacheType::None;
};

struct ReplyRow {
    const char* name;
    vq::server::ForcedReply reply;
    // None: the picture arrives.
    std::optional<HttpError::Code> error;
    // Compared only in rows with an error. It is 0 where the exchange broke off or never got an
    // answer, and 200 where the reply was whole but its body was no picture.
    long status;
    // The address is remembered as failed: later plain loads fail at once, without a request.
    bool remembered;
};

// The reply keeps its whole body and carries the cut as a byte count. The count must be smaller
// than the body, or nothing would be missing from what the client receives.
vq::server::ForcedReply cutOffReply(std::string body, std::size_t after)
{
    auto reply = vqtest::reply(200, std::move(body), "image/jpeg");
    reply.cutOffAfterBytes = after;
    return reply;
}

vq::server::ForcedReply heldReply()
{
    vq::server::ForcedReply reply;
    reply.neverAnswer = true;
    return reply;
}

class ImageDownloadOutcomes : public vqtest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        downloader.setDownloadTimeout(kDownloadTimeoutSeconds);
    }

    // PNG is lossless and the picture is 4 by 3, so the pixel at (1, 1) that the test compares
    // lies inside it.
    static std::string png()
    {
        const auto bytes = Image::solid(Color::rgb(0, 1, 0), {4, 3})->pngData();
        return {bytes.begin(), bytes.end()};
    }

    // Turns the asynchronous call into a plain return value by running the loop. The block writes
    // to a local by reference, so the function must not return while a completion could still
    // come.
    DownloadOutcome download(const std::string& url)
    {
        DownloadOutcome outcome;
        downloader.downloadImage(url, {},
            [&outcome](std::shared_ptr<const Image> image, std::shared_ptr<const std::string> bytes,
                const std::optional<HttpError>& error) {
                ++outcome.completions;
                outcome.image = std::move(image);
                // The bytes may be null, which becomes an empty string here. The error rows check
                // for exactly that.
                outcome.bytes = bytes ? *bytes : std::string();
                outcome.error = error;
            });
        EXPECT_TRUE(loop().runUntil([&] { return outcome.completions > 0; }));
        // The first wait ends at the first completion. Running on until idle gives a wrongly
        // repeated one the chance to raise the count to 2 before the outcome is returned.
        EXPECT_TRUE(loop().runUntilIdle());
        return outcome;
    }

    // The same wait as in download, but through the manager, so the answer may come from its cache
    // or its memory of failures without reaching the server.
    DownloadOutcome load(WebImageManager& manager, const std::string& url, unsigned options)
    {
        DownloadOutcome outcome;
        manager.loadImage(url, options, {},
            [&outcome](std::shared_ptr<const Image> image, const std::optional<HttpError>& error, ImageCache::CacheType type,
                       const std::string&) {
                ++outcome.completions;
                outcome.image = std::move(image);
                outcome.error = error;
                outcome.type = type;
            });
        EXPECT_TRUE(loop().runUntil([&] { return outcome.completions > 0; }));
        EXPECT_TRUE(loop().runUntilIdle());
        return outcome;
    }

    // Counts since the server's log began, not since the last check, so callers compare against a
    // running number.
    std::size_t requestsFor(const std::string& path) { return server->requestLog().entriesFor(path).size(); }

    ImageDownloader downloader;
};

TEST_F(ImageDownloadOutcomes, EachReplyCompletesOnceAndIsRetriedAsItsKindAsks)
{
    const std::string picture = jpeg(Color::rgb(1, 0, 0));
    // The 500 row carries a good picture on purpose: the status alone must make it an error. The
    // header-only row sends the first 20 bytes of a JPEG as a complete reply, so it fails in
    // decoding, while the cut-off row fails in the transport although its bytes are also only part
    // of a picture.
    const std::vector<ReplyRow> rows{
        {"Jpeg", reply(200, picture, "image/jpeg"), std::nullopt, 200, false},
        {"Png", reply(200, png(), "image/png"), std::nullopt, 200, false},
        {"Missing", reply(404, "no such image", "text/plain"), HttpError::Code::BadServerResponse, 404, true},
        {"ServerError", reply(500, picture, "image/jpeg"), HttpError::Code::BadServerResponse, 500, true},
        {"NotAPicture", reply(200, "<html>维护中</html>", "text/html"), HttpError::Code::CannotDecodeContent, 200, true},
        {"Empty", reply(200, "", "image/jpeg"), HttpError::Code::CannotDecodeContent, 200, true},
        {"HeaderOnly", reply(200, picture.substr(0, 20), "image/jpeg"), HttpError::Code::CannotDecodeContent, 200, true},
        // Failures of the road, not of the address: the next load asks again.
        {"CutOff", cutOffReply(picture, picture.size() / 2), HttpError::Code::NetworkConnectionLost, 0, false},
        {"Silence", heldReply(), HttpError::Code::TimedOut, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A path for each row keeps the forced replies and the request counts of the rows apart.
        const std::string path = std::string("/images/") + row.name + ".jpg";
        const std::string url = server->url(path);
        server->forceReply(path, row.reply);

        // The downloader alone: one completion, the bytes as sent or the error and its status.
        const DownloadOutcome downloaded = download(url);
        EXPECT_EQ(downloaded.completions, 1);
        // Stops the test on a mismatch, because the branches below read the error on the strength
        // of the row's expectation.
        ASSERT_EQ(downloaded.error.has_value(), row.error.has_value());
        if (row.error) {
            EXPECT_EQ(downloaded.error->code, *row.error);
            EXPECT_EQ(downloaded.error->status, row.status);
            EXPECT_FALSE(downloaded.image);
            EXPECT_TRUE(downloaded.bytes.empty());
        } else {
            ASSERT_TRUE(downloaded.image);
            EXPECT_EQ(downloaded.bytes, row.reply.body);
            // JPEG loses some colour, so the picture is compared with a decoding of the very bytes
            // sent and not with the colour it was made from.
            const auto sent = Image::decode(std::span(reinterpret_cast<const unsigned char*>(row.reply.body.data()), row.reply.body.size()));
            EXPECT_EQ(downloaded.image->pixelWidth(), sent->pixelWidth());
            EXPECT_EQ(downloaded.image->pixelHeight(), sent->pixelHeight());
            EXPECT_EQ(downloaded.image->pixel(1, 1), sent->pixel(1, 1));
        }

        // Through the manager and a fresh cache.
        ImageCache cache(std::string("outcomes-") + row.name);
        // The failure memory belongs to the manager, so a new one starts each row with no failed
        // addresses. The bare download above went past it and left no mark, though it did reach
        // the server.
        WebImageManager manager(cache, downloader);
        // Starts at 1 because of the bare download. For the missing picture the first load makes
        // it 2, the second leaves it at 2 and the retry makes it 3; for the cut-off one the same
        // steps give 2, 3 and 4.
        std::size_t asked = requestsFor(path);
        const DownloadOutcome first = load(manager, url, 0);
        EXPECT_EQ(first.completions, 1);
        EXPECT_EQ(requestsFor(path), ++asked);
        EXPECT_EQ(first.image != nullptr, !row.error);
        // Reduces the manager's error to its code, so that no error and a wrong error are both
        // caught by one comparison.
        EXPECT_EQ(first.error ? std::optional(first.error->code) : std::nullopt, row.error);
        EXPECT_EQ(manager.isFailedURL(url), row.remembered);
        // Only a decoded picture may reach the disk; a failed body stored there would be served to
        // later loads.
        EXPECT_EQ(manager.diskImageExistsForURL(url), !row.error);

        const DownloadOutcome second = load(manager, url, 0);
        EXPECT_EQ(second.completions, 1);
        if (!row.error) {
            EXPECT_EQ(second.type, ImageCache::CacheType::Memory) << "a picture once fetched is not fetched again";
            EXPECT_EQ(requestsFor(path), asked);
            // Picture rows end here, as they have no failure to retry.
            continue;
        }
        EXPECT_FALSE(second.image);
        EXPECT_TRUE(second.error);
        if (!row.remembered)
            ++asked;
        EXPECT_EQ(requestsFor(path), asked) << (row.remembered ? "a failed address fails at once" : "the road's failure is tried again");

        // The server mends the picture: a retry fetches it, forgets the failure, and keeps it.
        server->forceReply(path, reply(200, picture, "image/jpeg"));
        // The flag is what lets the load past a remembered failure; with options 0 the 404 row
        // would fail again without asking, even though the server now has the picture.
        const DownloadOutcome retried = load(manager, url, WebImageManager::RetryFailed);
        EXPECT_EQ(retried.completions, 1);
        EXPECT_TRUE(retried.image);
        EXPECT_FALSE(retried.error);
        EXPECT_EQ(requestsFor(path), ++asked);
        EXPECT_FALSE(manager.isFailedURL(url));
        // A plain load again: it succeeds from memory with no new request, which shows that the
        // retry both cleared the failure and stored the picture.
        const DownloadOutcome kept = load(manager, url, 0);
        EXPECT_EQ(kept.type, ImageCache::CacheType::Memory);
        EXPECT_EQ(requestsFor(path), asked);
    }
}

}

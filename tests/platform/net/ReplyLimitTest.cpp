/*
 * Checks how large a reply the HTTP client accepts before it gives up on it. The limits are
 * static, shared by the whole client, so the fixture saves them, sets small ones and restores them
 * afterwards. A test forces a body of a chosen size, fetches it as an API or a media reply and
 * looks at the error and at what was handed over. The last test goes through the image downloader
 * to see which of the two limits it uses.
 */
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageDownloader.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using platform::HttpClient;
using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

struct LimitedReply {
    bool done = false;
    HttpResponse response;
    std::optional<HttpError> error;
};

class ReplyLimitTest : public vqtest::StandInServerTest {
protected:
    // The first number is the limit for API replies and the second the one for media, in bytes.
    void SetUp() override
    {
        StandInServerTest::SetUp();
        saved = HttpClient::replyLimits();
        HttpClient::setReplyLimits({1000, 5000});
    }

    void TearDown() override
    {
        HttpClient::setReplyLimits(saved);
        StandInServerTest::TearDown();
    }

    // Sends one request and turns the loop until it completes, so tests read like blocking calls.
    // If the wait gives up, the expectation fails and the outcome comes back with done still
    // false.
    LimitedReply fetch(const std::string& path, HttpRequest::ReplyKind kind = HttpRequest::ReplyKind::Api)
    {
        HttpRequest request;
        request.url = stub().url(path);
        request.replyKind = kind;
        // Shared with the completion: a reply that comes after the wait gave up writes nowhere stale.
        auto outcome = std::make_shared<LimitedReply>();
        HttpClient::shared().start(request, [outcome](const HttpResponse& response, const std::optional<HttpError>& error) {
            outcome->response = response;
            outcome->error = error;
            outcome->done = true;
        });
        // The endless body streams 64 MB before the media limit stops it: slow under the sanitizers
        // on a busy machine, so the bound is generous.
        EXPECT_TRUE(loop().runUntil([&] { return outcome->done; }));
        return *outcome;
    }

    HttpClient::ReplyLimits saved;
};

TEST_F(ReplyLimitTest, AReplyAtTheLimitArrivesWhole)
{
    // Exactly the API limit: 1000 bytes pass, and the next test shows that 1001 do not.
    stub().forceReply("/big", vqtest::reply(200, std::string(1000, 'a'), "text/plain"));
    const auto outcome = fetch("/big");
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.response.body.size(), 1000u);
}

TEST_F(ReplyLimitTest, AReplyOneByteOverTheLimitFailsAndSaysWhy)
{
    stub().forceReply("/big", vqtest::reply(200, std::string(1001, 'a'), "text/plain"));
    const auto outcome = fetch("/big");
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, HttpError::Code::DataLengthExceedsMaximum);
    // rfind with position 0 can match only at the start, so this checks the beginning of the text
    // and leaves the part after the bracket open.
    EXPECT_EQ(outcome.error->description.rfind("reply larger than 1000 bytes (", 0), 0u) << outcome.error->description;
    EXPECT_NE(outcome.error->description.find("Failed writing"), std::string::npos) << "the engine's own text";
    EXPECT_TRUE(outcome.response.body.empty()) << "nothing of the refused reply is handed over";
}

TEST_F(ReplyLimitTest, ImagesAndVideosHaveTheLargerLimit)
{
    stub().forceReply("/picture", vqtest::reply(200, std::string(5000, 'p'), "image/jpeg"));
    // The same 5000 bytes pass as media, whose limit they just meet, and fail as an API reply,
    // whose limit is 1000. One more byte is too much for media as well.
    EXPECT_FALSE(fetch("/picture", HttpRequest::ReplyKind::Media).error);
    EXPECT_TRUE(fetch("/picture", HttpRequest::ReplyKind::Api).error);
    stub().forceReply("/picture", vqtest::reply(200, std::string(5001, 'p'), "image/jpeg"));
    EXPECT_TRUE(fetch("/picture", HttpRequest::ReplyKind::Media).error);
}

TEST_F(ReplyLimitTest, AnEndlessBodyEndsAtTheLimit)
{
    // The body goes on without end, so the request can finish only by the client breaking it off.
    // The first 64 KB already exceed the API limit of 1000.
    vq::server::ForcedReply endless = vqtest::reply(200, std::string(64 * 1024, 'z'), "application/json");
    endless.endlessBody = true;
    stub().forceReply("/endless", endless);
    const auto api = fetch("/endless");
    ASSERT_TRUE(api.error);
    EXPECT_EQ(api.error->code, HttpError::Code::DataLengthExceedsMaximum);

    // Default limits in place of the fixture's. The media one is 64 * 1024 * 1024 = 67108864
    // bytes, the number expected in the text below.
    HttpClient::setReplyLimits({});
    const auto media = fetch("/endless", HttpRequest::ReplyKind::Media);
    ASSERT_TRUE(media.error) << "the transport's own limit holds before the client installs its settings";
    EXPECT_EQ(media.error->description.rfind("reply larger than 67108864 bytes", 0), 0u) << media.error->description;
}

TEST_F(ReplyLimitTest, TheImageDownloaderAsksForTheMediaLimit)
{
    // The 200 bytes lie between the limits of 10 and 100000. Asked for as an API reply they would
    // fail with DataLengthExceedsMaximum, so a decoding error proves that the media limit was
    // used.
    HttpClient::setReplyLimits({10, 100000});
    stub().forceReply("/photo.jpg", vqtest::reply(200, std::string(200, 'j'), "image/jpeg"));
    std::optional<HttpError> error;
    bool done = false;
    platform::ui::ImageDownloader::sharedDownloader().downloadImage(stub().url("/photo.jpg"), {},
        [&](std::shared_ptr<const platform::Image>, std::shared_ptr<const std::string>, const std::optional<HttpError>& failure) {
            error = failure;
            done = true;
        });
    ASSERT_TRUE(loop().runUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, HttpError::Code::CannotDecodeContent) << "the 200 bytes came in; they only are no picture";
}

}

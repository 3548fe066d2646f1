#include "core/net/PicServiceManager.h"
#include "platform/crypto/Md5.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Color.h"
#include "platform/net/HttpSessionManager.h"
#include "server/SharedSettings.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/RequestRoadFixture.h"

#include <atomic>
#include <span>

using platform::Json;
using vq::RequestMethod;

namespace {

constexpr const char* kUploadFailed = "上传图片失败，请重新发布!";

// The red value is what sets the photos apart. Different colours give different JPEG bytes and so
// different ids, which the order check depends on.
RequestMethod::Image photo(double red)
{
    return platform::Image::solid(platform::Color::rgb(red, 0.4, 0.2), platform::Size{24, 16});
}

// The quality has to equal the one the upload uses, otherwise neither the bodies nor the ids would
// match.
std::string jpegOf(const RequestMethod::Image& image)
{
    const auto bytes = image->jpegData(0.7);
    return std::string(bytes.begin(), bytes.end());
}

}

class ImageUploadTest : public vqtest::RequestRoadTest {
protected:
    // Only the returned flag is atomic, because the worker sets it while the main thread polls it.
    // The other fields are written by the callbacks, which are expected on the main thread, and
    // that expectation is itself recorded here.
    struct ListOutcome {
        std::atomic<bool> returned{false};
        int successes = 0;
        int failures = 0;
        std::vector<std::string> ids;
        std::optional<std::string> failureText;
        bool callbacksOnMain = true;
    };

    // Runs the multi-upload on a global queue, as its callers do, and drives the main loop
    // until the call has returned.
    void uploadList(std::vector<RequestMethod::UploadElement> images, ListOutcome& outcome)
    {
        // The outcome is captured by reference and has to outlive the task. The wait below sees to
        // that by lasting until the call has returned.
        platform::dispatch::globalQueue().async([images = std::move(images), &outcome] {
            RequestMethod::imageUploadWithArray(images,
                [&outcome](const std::vector<std::string>& ids) {
                    // Combined with the earlier value, so one callback on a wrong thread is not
                    // covered up by a later one on the right thread.
                    outcome.callbacksOnMain = outcome.callbacksOnMain && platform::RunLoop::main().isCurrentThread();
                    ++outcome.successes;
                    outcome.ids = ids;
                },
                [&outcome](const std::optional<std::string>& text) {
                    outcome.callbacksOnMain = outcome.callbacksOnMain && platform::RunLoop::main().isCurrentThread();
                    ++outcome.failures;
                    outcome.failureText = text;
                });
            // Set after the upload call has come back, so the counts are final once the main
            // thread sees it.
            outcome.returned = true;
        });
        ASSERT_TRUE(loop().runUntil([&] { return outcome.returned.load(); }));
    }

    // Counts requests that arrived, including those the server refused.
    std::size_t uploadsSeen() { return stub().requestLog().entriesFor("/upload").size(); }
};

TEST_F(ImageUploadTest, ThreePhotosGoUpOneAfterAnotherAndTheirIdsComeBackInOrder)
{
    const std::vector<RequestMethod::Image> photos{photo(0.1), photo(0.5), photo(0.9)};
    ListOutcome outcome;
    uploadList({photos[0], photos[1], photos[2]}, outcome);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_TRUE(outcome.callbacksOnMain);
    ASSERT_EQ(outcome.ids.size(), 3u);
    const auto uploads = stub().requestLog().entriesFor("/upload");
    ASSERT_EQ(uploads.size(), 3u);
    for (std::size_t i = 0; i < photos.size(); ++i) {
        // The server's id is the MD5 of the bytes it received. Matching id and body at the same
        // index shows that both the sending and the returned list keep the order.
        EXPECT_EQ(outcome.ids[i], platform::crypto::md5Hex(jpegOf(photos[i])));
        EXPECT_EQ(uploads[i].body, jpegOf(photos[i]));
        EXPECT_EQ(uploads[i].headerValue("Content-Type"), "image/jpeg");
        const auto time = uploads[i].headerValue("time");
        ASSERT_TRUE(time);
        EXPECT_EQ(time->size(), 13u);
        // The key header is the upper-case MD5 of the shared token followed by the time header's
        // text. It has to be recomputed from the time that was really sent, which is why that
        // header is read first.
        EXPECT_EQ(uploads[i].headerValue("key"),
                  platform::crypto::md5Hex(vq::server::SharedSettings::imageUploadToken().value_or("") + *time, platform::crypto::HexCase::Upper));
    }
}

TEST_F(ImageUploadTest, TheSecondOfThreeFailingStopsTheWalk)
{
    // The server starts refusing uploads from the second one on.
    auto* refusing = &stub();
    std::atomic<int> seen{0};
    // Runs when the log changes. At the second upload it installs the refusal, and exchange
    // returns the old value, so this happens once even if the observer is called again at the same
    // count. The second upload itself must get the 500, as only two are expected in the log.
    stub().requestLog().setObserver([refusing, &seen] {
        if (refusing->requestLog().entriesFor("/upload").size() == 2 && seen.exchange(2) != 2)
            refusing->forceReply("/upload", vq::server::ForcedReply{500, "busy", "text/plain"});
        // An empty task gives the main loop another turn, so that its waiting condition is looked
        // at again.
        platform::RunLoop::main().post([] {});
    });
    ListOutcome outcome;
    uploadList({photo(0.1), photo(0.5), photo(0.9)}, outcome);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failureText, kUploadFailed);
    // The third photo is not sent, and the id already earned by the first is not reported, since
    // success is not called.
    EXPECT_EQ(uploadsSeen(), 2u);
}

TEST_F(ImageUploadTest, AReplyWithoutAnImageIdFailsTheSingleAndTheListUpload)
{
    // The reply is readable JSON but carries no image id, and that alone has to count as a
    // failure.
    stub().forceReply("/upload", forced(R"({"ret":false,"code":403,"message":"refused"})"));
    std::atomic<bool> returned{false};
    int failures = 0;
    int successes = 0;
    platform::dispatch::globalQueue().async([&] {
        RequestMethod::imageUpload(photo(0.3), [&](const std::optional<std::string>&) { ++successes; },
            [&](const platform::HttpError&) { ++failures; });
        returned = true;
    });
    ASSERT_TRUE(loop().runUntil([&] { return returned.load(); }));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);

    ListOutcome outcome;
    uploadList({photo(0.1), photo(0.2)}, outcome);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.successes, 0);
    // One request came from the single upload and one from the list, whose second photo was held
    // back after the first was refused.
    EXPECT_EQ(uploadsSeen(), 2u);
}

TEST_F(ImageUploadTest, AnOutboxPhotoIsTakenFromTheTemporaryPostFolder)
{
    const auto kept = photo(0.7);
    const auto bytes = kept->jpegData(1.0);
    // The bytes are JPEG although the name ends in .png, so loading the photo cannot insist on
    // what the extension says.
    vq::saveTempClassNewsImage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "1700000000/0.png");
    ListOutcome outcome;
    // A folder name alone and the full name of its first picture lead to the same photo, as the
    // equal ids show. It is still sent twice, which makes three uploads with the plain image.
    uploadList({photo(0.1), std::string("1700000000"), std::string("1700000000/0.png")}, outcome);
    ASSERT_EQ(outcome.successes, 1);
    ASSERT_EQ(outcome.ids.size(), 3u);
    EXPECT_EQ(outcome.ids[1], outcome.ids[2]);
    EXPECT_EQ(uploadsSeen(), 3u);
}

TEST_F(ImageUploadTest, AnOutboxPhotoDecodesOnThePictureDecodeQueue)
{
    const auto kept = photo(0.7);
    const auto bytes = kept->jpegData(1.0);
    vq::saveTempClassNewsImage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "1700000000/0.png");
    // With the decode workers held, the upload waits for one: it takes no core of its own.
    vqtest::HeldDecodeQueue decoding;
    // Every decode worker must be occupied before the upload starts. A free one would take the
    // photo at once and the queue would not be seen waiting.
    ASSERT_TRUE(loop().runUntil([&] { return decoding.allTaken(); }));
    ListOutcome outcome;
    // The uploadList helper cannot be used here: it waits for the call to return, and that cannot
    // happen before the workers are released.
    platform::dispatch::globalQueue().async([&outcome] {
        RequestMethod::imageUploadWithArray({std::string("1700000000/0.png")},
            [&outcome](const std::vector<std::string>& ids) {
                ++outcome.successes;
                outcome.ids = ids;
            },
            [&outcome](const std::optional<std::string>&) { ++outcome.failures; });
        outcome.returned = true;
    });
    // The upload thread posts nothing while it waits: each turn of the loop asks for the next one.
    ASSERT_TRUE(loop().runUntil([&] {
        loop().post([] {});
        return platform::ui::ImageDecodeQueue::shared().waiting() == 1;
    }, 30));
    // Nothing may be sent while the photo is still undecoded.
    EXPECT_EQ(uploadsSeen(), 0u);
    decoding.release();
    ASSERT_TRUE(loop().runUntil([&] { return outcome.returned.load(); }));
    ASSERT_EQ(outcome.successes, 1);
    ASSERT_EQ(outcome.ids.size(), 1u);
    EXPECT_EQ(uploadsSeen(), 1u);
}

TEST_F(ImageUploadTest, AMissingOrEscapingOutboxPhotoFailsWithoutSendingAnEmptyBody)
{
    // The first name lies in the post folder but does not exist, the second climbs out of the
    // folder and the third is absolute. All three end alike, and the good photo behind them is not
    // sent either.
    for (const std::string name : {"1700000000/9.png", "../../Documents/x.jpg", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        ListOutcome outcome;
        uploadList({std::string(name), photo(0.2)}, outcome);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.failureText, kUploadFailed);
        EXPECT_EQ(outcome.successes, 0);
    }
    EXPECT_EQ(uploadsSeen(), 0u);
}

TEST_F(ImageUploadTest, AnEmptyListCompletesAtOnceWithNoIds)
{
    ListOutcome outcome;
    uploadList({}, outcome);
    // An empty list is reported as a success, so a caller with no pictures still gets its
    // callback.
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(outcome.ids.empty());
    EXPECT_EQ(uploadsSeen(), 0u);
}

TEST_F(ImageUploadTest, UploadedPicturesDownloadByIdWithTheSizeQueries)
{
    ListOutcome outcome;
    const auto picture = photo(0.6);
    uploadList({picture}, outcome);
    ASSERT_EQ(outcome.ids.size(), 1u);
    const std::string id = outcome.ids[0];

    std::shared_ptr<const platform::Image> downloaded;
    bool done = false;
    RequestMethod::imageDownload(id, [&](RequestMethod::Image image) { downloaded = image; done = true; },
        [&](const platform::HttpError&) { done = true; });
    ASSERT_TRUE(loop().runUntil([&] { return done; }));
    ASSERT_TRUE(downloaded);
    // The download without a size query returns the picture at its full width.
    EXPECT_EQ(downloaded->size().width, 24);

    struct Case {
        std::string query;
        long status;
    };
    // Sizes are accepted as decimals and as whole numbers, with or without p. An unsupported p and
    // a width that is no number are answered with 400.
    const std::vector<Case> cases{{"", 200}, {"?p=0", 200}, {"?p=1", 200}, {"?w=70.000000&h=70.000000", 200},
        {"?w=70.000000&h=70.000000&p=1", 200}, {"?w=164&h=122&p=1", 200}, {"?p=7", 400}, {"?w=abc&h=1", 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Both callbacks store the status, so accepted and refused queries go through the same
        // wait and comparison.
        std::optional<long> status;
        platform::HttpSessionManager().GET(stub().url("/zimg/" + id + c.query), Json::object(),
            [&](const platform::HttpResponse& response) { status = response.status; },
            [&](const platform::HttpError& error) { status = error.status; });
        ASSERT_TRUE(loop().runUntil([&] { return status.has_value(); }));
        EXPECT_EQ(*status, c.status);
    }
}

TEST(ImageUploadList, SurplusElementsFromAnIndex)
{
    // The index is the first element kept: from 1, the four elements leave b, c and d. An index
    // equal to the size, or beyond it as with 9, gives an empty list instead of an error.
    const std::vector<RequestMethod::UploadElement> list{std::string("a"), std::string("b"), std::string("c"), std::string("d")};
    EXPECT_EQ(RequestMethod::surplusImageArray(list, 1).size(), 3u);
    EXPECT_EQ(std::get<std::string>(RequestMethod::surplusImageArray(list, 1)[0]), "b");
    EXPECT_EQ(RequestMethod::surplusImageArray(list, 0).size(), 4u);
    EXPECT_TRUE(RequestMethod::surplusImageArray(list, 4).empty());
    EXPECT_TRUE(RequestMethod::surplusImageArray(list, 9).empty());
}

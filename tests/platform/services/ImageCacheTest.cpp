/*
 * Loads pictures from a test server through WebImageManager and checks where each came from:
 * network, memory or disk. Results arrive in a callback, which record() stores in a CacheLoad,
 * while the tests run the main loop until it is done. The server's request log is the second
 * witness, since the number of requests shows whether a cache or the list of failed addresses
 * answered. Most tests build their own cache and manager; an ImageCache with the same name uses
 * the same folder, which is how a restart is imitated.
 */
#include "platform/crypto/Md5.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/WebImageManager.h"
#include "tests/platform/services/ServicesFixture.h"

#include <optional>

using namespace platform;
using namespace platform::ui;

namespace {

// Holds what a completion delivered. The done flag is separate from the image and the error, so a
// callback that never ran can be told from one that brought nothing. A type of None beside an
// image means that it came from the network.
struct CacheLoad {
    bool done = false;
    std::shared_ptr<const Image> image;
    std::optional<HttpError> error;
    ImageCache::CacheType type = ImageCache::CacheType::None;
};

// The callback keeps a reference to the CacheLoad, so that object must outlive the load. Tests
// that expect a callback never to come keep it in scope to the end, to notice a late one.
WebImageManager::Completed record(CacheLoad& load)
{
    return [&load](std::shared_ptr<const Image> image, const std::optional<HttpError>& error, ImageCache::CacheType type,
                   const std::string&) {
        load.done = true;
        load.image = std::move(image);
        load.error = error;
        load.type = type;
    };
}

class ImageCacheTest : public vqtest::ServicesTest {
protected:
    // Turns a load into a blocking call by running the loop until the callback has filled the
    // result. The callback points at a local variable, so the function must not return before
    // that.
    CacheLoad load(WebImageManager& manager, const std::string& url, unsigned options = 0)
    {
        CacheLoad result;
        manager.loadImage(url, options, {}, record(result));
        loop().runUntil([&] { return result.done; });
        // Disk writes finish before the test looks at the folder.
        loop().runUntilIdle();
        return result;
    }

    std::size_t requestsFor(const std::string& path) { return server->requestLog().entriesFor(path).size(); }

    // A member of the fixture, so it outlives the managers that the test bodies create with it.
    ImageDownloader downloader;
};

TEST_F(ImageCacheTest, DownloadedImageSurvivesARestartUnderAHashedNameAndClears)
{
    serveImage("/images/Ab12.jpg", jpeg(Color::rgb(1, 0, 0)));
    const std::string url = server->url("/images/Ab12.jpg");
    {
        // The inner scope destroys the first cache and manager, and the pictures in memory go with
        // them. Within it, the second load of the address is answered from memory, so the server
        // sees one request.
        ImageCache cache("test");
        WebImageManager manager(cache, downloader);
        const CacheLoad first = load(manager, url);
        ASSERT_TRUE(first.image);
        EXPECT_FALSE(first.error);
        EXPECT_EQ(first.type, ImageCache::CacheType::None);
        EXPECT_EQ(load(manager, url).type, ImageCache::CacheType::Memory);
    }
    EXPECT_EQ(requestsFor("/images/Ab12.jpg"), 1u);

    // A new process: nothing in memory, the file on disk under the MD5 of the address.
    ImageCache cache("test");
    WebImageManager manager(cache, downloader);
    EXPECT_EQ(cache.diskCachePath(), Sandbox::caches() / "ImageCache" / "test");
    // The name is the bare hash: the address ends in .jpg, but no extension is added to the file.
    EXPECT_EQ(cache.cachePathForKey(url).filename(), crypto::md5Hex(url));
    EXPECT_EQ(cache.getDiskCount(), 1u);
    EXPECT_GT(cache.getSize(), 0u);
    EXPECT_FALSE(cache.imageFromMemoryCache(url));
    const CacheLoad again = load(manager, url);
    ASSERT_TRUE(again.image);
    EXPECT_EQ(again.type, ImageCache::CacheType::Disk);
    // JPEG is lossy, so the colour is compared with a tolerance.
    EXPECT_NEAR(again.image->pixel(5, 5).red, 1.0, 0.05);
    EXPECT_EQ(requestsFor("/images/Ab12.jpg"), 1u);

    // The two caches are cleared separately: emptying memory leaves the file in place, and
    // emptying the disk then removes the last copy. That is why the load below goes to the network
    // and the count rises to 2.
    cache.clearMemory();
    EXPECT_FALSE(cache.imageFromMemoryCache(url));
    EXPECT_TRUE(cache.diskImageExists(url));
    cache.clearDisk();
    EXPECT_EQ(cache.getSize(), 0u);
    EXPECT_FALSE(cache.diskImageExists(url));
    EXPECT_EQ(load(manager, url).type, ImageCache::CacheType::None);
    EXPECT_EQ(requestsFor("/images/Ab12.jpg"), 2u);
}

TEST_F(ImageCacheTest, ABadImageFailsLeavesThePlaceholderAndIsNotAskedForAgainUnlessRetried)
{
    struct Case {
        const char* name;
        std::optional<std::string> body;  // none: the server has no such path
        HttpError::Code code;
        long status;
    };
    // The two ways to fail differ in their status: one reply succeeds with 200 but its body is no
    // image, the other is a 404. The error must keep the status in both cases.
    const Case cases[] = {
        {"corrupt", std::string("\xff\xd8\xff\xe0") + " this is not a picture", HttpError::Code::CannotDecodeContent, 200},
        {"missing", std::nullopt, HttpError::Code::BadServerResponse, 404},
    };
    ImageCache cache("test");
    WebImageManager manager(cache, downloader);
    auto placeholder = Image::solid(Color::rgb(0, 0, 1), {4, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/images/") + c.name;
        if (c.body)
            serveImage(path, *c.body);
        auto view = ImageView::make(Rect{0, 0, 40, 40});
        CacheLoad result;
        setImageWithURL(view, server->url(path), placeholder, 0, record(result), {}, manager);
        // Checked before the loop runs, so the placeholder is set by the call itself; after the
        // failure it must still be there.
        EXPECT_EQ(view->image(), placeholder);
        loop().runUntil([&] { return result.done; });
        EXPECT_FALSE(result.image);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, c.code);
        EXPECT_EQ(result.error->status, c.status);
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_TRUE(manager.isFailedURL(server->url(path)));

        CacheLoad again;
        // The loop isn't run between this call and the check, so the callback must come from
        // within loadImage(). The count of 1 below confirms that the server was not asked.
        manager.loadImage(server->url(path), 0, {}, record(again));
        EXPECT_TRUE(again.done) << "failed before: at once";
        EXPECT_TRUE(again.error);
        loop().runUntilIdle();
        EXPECT_EQ(requestsFor(path), 1u);
        // RetryFailed passes over the list of failed addresses: the load fails again, but only
        // after a second request.
        EXPECT_TRUE(load(manager, server->url(path), WebImageManager::RetryFailed).error);
        EXPECT_EQ(requestsFor(path), 2u);
    }
    // Neither the undecodable body nor the error page may end up on disk.
    EXPECT_EQ(cache.getDiskCount(), 0u);
}

TEST_F(ImageCacheTest, RefreshCachedFetchesAgainWhileAPlainLoadServesTheCache)
{
    const std::string url = server->url("/vq/picture?client_code=1");
    serveImage("/vq/picture", jpeg(Color::rgb(1, 0, 0)));
    ImageCache cache("test");
    WebImageManager manager(cache, downloader);
    ASSERT_TRUE(load(manager, url).image);

    // Changes the picture on the server while the cache still holds the red one. The plain load
    // must go on showing red, since it does not ask the server.
    serveImage("/vq/picture", jpeg(Color::rgb(0, 0, 1)));
    const CacheLoad cached = load(manager, url);
    ASSERT_TRUE(cached.image);
    EXPECT_NEAR(cached.image->pixel(1, 1).red, 1.0, 0.05);

    const CacheLoad fresh = load(manager, url, WebImageManager::RefreshCached);
    ASSERT_TRUE(fresh.image);
    EXPECT_NEAR(fresh.image->pixel(1, 1).blue, 1.0, 0.05);
    // Reads the file directly: the refresh has to replace the stored copy as well, or the old
    // picture would come back after a restart.
    EXPECT_NEAR(cache.imageFromDiskCache(url)->pixel(1, 1).blue, 1.0, 0.05);
}

TEST_F(ImageCacheTest, ProgressIsReportedAndACancelledLoadNeverCompletes)
{
    const std::string big = jpeg(Color::rgb(0, 0.8, 0), {400, 300});
    serveImage("/images/big", big);
    ImageCache cache("test");
    WebImageManager manager(cache, downloader);
    long long lastReceived = 0;
    long long lastExpected = 0;
    CacheLoad result;
    manager.loadImage(server->url("/images/big"), 0, [&](long long received, long long expected) {
        // Reported bytes may repeat but not go down, and the last report must equal the size of
        // the body.
        EXPECT_GE(received, lastReceived);
        lastReceived = received;
        lastExpected = expected;
    }, record(result));
    loop().runUntil([&] { return result.done; });
    EXPECT_EQ(lastReceived, static_cast<long long>(big.size()));
    EXPECT_EQ(lastExpected, static_cast<long long>(big.size()));

    vq::server::ForcedReply hold;
    // A reply that never comes keeps the first load open for as long as the test needs.
    hold.neverAnswer = true;
    server->forceReply("/images/slow", hold);
    auto view = ImageView::make(Rect{0, 0, 40, 40});
    CacheLoad first;
    setImageWithURL(view, server->url("/images/slow"), nullptr, 0, record(first), {}, manager);
    // Waits until the request has reached the server, so the next call replaces a load that is
    // truly under way.
    loop().runUntil([&] { return server->requestLog().entriesFor("/images/slow").size() == 1; });
    // A second load into the same view replaces the first one.
    CacheLoad second;
    setImageWithURL(view, server->url("/images/big"), nullptr, 0, record(second), {}, manager);
    loop().runUntil([&] { return second.done; });
    // Gives any late callback of the first load a chance to run before its flag is checked.
    EXPECT_TRUE(loop().runUntilIdle());
    EXPECT_FALSE(first.done);
    ASSERT_TRUE(second.image);
    EXPECT_EQ(view->image(), second.image);
    // Being replaced is not a failure: the address must stay off the failed list, or later plain
    // loads of it would be refused at once.
    EXPECT_FALSE(manager.isFailedURL(server->url("/images/slow")));
}

TEST_F(ImageCacheTest, AViewLaidOutAgainWhileItsPictureIsFetchedJoinsThatRequest)
{
    vq::server::ForcedReply hold;
    hold.neverAnswer = true;
    server->forceReply("/images/row", hold);
    ImageCache cache("test");
    WebImageManager manager(cache, downloader);
    const std::string url = server->url("/images/row");
    auto view = ImageView::make(Rect{0, 0, 40, 40});
    CacheLoad first;
    setImageWithURL(view, url, nullptr, 0, record(first), {}, manager);
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor("/images/row") == 1; }));
    // A table reloading its rows lays the same row out again within one turn.
    CacheLoad second;
    // Same view and same address: the first callback is dropped, but the request under way is kept
    // and serves the second load. Starting over would show as a second entry in the server's log.
    setImageWithURL(view, url, nullptr, 0, record(second), {}, manager);
    // The picture is provided only after both calls, so neither load can have finished before the
    // second one joined.
    serveImage("/images/row", jpeg(Color::rgb(0, 0, 0.8), {40, 40}));
    ASSERT_TRUE(loop().runUntil([&] { return second.done; }));
    EXPECT_TRUE(loop().runUntilIdle());
    EXPECT_FALSE(first.done);
    ASSERT_TRUE(second.image);
    EXPECT_EQ(view->image(), second.image);
    EXPECT_EQ(requestsFor("/images/row"), 1u) << "the picture is fetched once";
}

TEST_F(ImageCacheTest, ACorruptFileOnDiskIsDroppedAndMissingAddressesFailAtOnce)
{
    ImageCache cache("test");
    const std::string key = "http://127.0.0.1:1/images/x";
    // Storing does not check that the bytes are an image. They are tried when read: the lookup
    // below returns nothing and also removes the file, so the check for the file must come after
    // it.
    ASSERT_TRUE(cache.storeImageDataToDisk("garbage", key));
    EXPECT_FALSE(cache.imageFromDiskCache(key));
    EXPECT_FALSE(cache.diskImageExists(key));

    WebImageManager manager(cache, downloader);
    CacheLoad missing;
    manager.loadImage("", 0, {}, record(missing));
    EXPECT_TRUE(missing.done) << "no address: at once";
    // Covers an empty address, schemes other than HTTP, and HTTP addresses without a host; each
    // must give BadURL.
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "http://", "https://"}) {
        SCOPED_TRACE(url);
        // RetryFailed makes sure the address itself is judged and not an earlier failure
        // remembered for it, as the empty one was tried just above.
        const CacheLoad result = load(manager, url, WebImageManager::RetryFailed);
        EXPECT_FALSE(result.image);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, HttpError::Code::BadURL);
    }
}

}

// Picture files in the disk cache as a machine that stopped mid-write may leave them (the cache
// writes without waiting for the disk), or as anything else may spoil them: the picture is
// fetched again and shown whole, and the file is whole again.
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/WebImageManager.h"
#include "tests/platform/services/ServicesFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using platform::Image;
using platform::ui::ImageCache;
using platform::ui::WebImageManager;

struct Spoiling {
    const char* name;
    // What is left of the file that was written.
    std::string (*spoil)(const std::string& written);
};

const Spoiling kSpoilings[] = {
    {"cut short", [](const std::string& written) { return written.substr(0, written.size() / 2); }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"garbage", [](const std::string& written) { return std::string(written.size(), 'x'); }},
};

class SpoiledCacheFile : public vqtest::ServicesTest, public ::testing::WithParamInterface<Spoiling> {
protected:
    std::shared_ptr<const Image> showIn(WebImageManager& manager, const std::string& url)
    {
        auto view = platform::ui::ImageView::make(platform::Rect{0, 0, 160, 120});
        bool done = false;
        platform::ui::setImageWithURL(view, url, nullptr, 0,
            [&done](std::shared_ptr<const Image>, const std::optional<platform::HttpError>&, ImageCache::CacheType, const std::string&) {
                done = true;
            }, {}, manager);
        loop().runUntil([&] { return done; });
        // The disk write lands before the test looks at the folder.
        loop().runUntilIdle();
        return view->image();
    }

    static std::string fileBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    platform::ui::ImageDownloader downloader;
};

TEST_P(SpoiledCacheFile, IsFetchedAgainAndShownWhole)
{
    // A picture cut short shows grey where its bottom should be red.
    const std::string served = jpeg(platform::Color::rgb(1, 0, 0), {640, 480});
    serveImage("/images/two-tone.jpg", served);
    const std::string url = server->url("/images/two-tone.jpg");
    {
        ImageCache cache("spoiled");
        WebImageManager manager(cache, downloader);
        ASSERT_TRUE(showIn(manager, url));
    }
    ImageCache cache("spoiled");
    const auto path = cache.cachePathForKey(url);
    ASSERT_TRUE(fileBytes(path) == served);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << GetParam().spoil(served);

    WebImageManager manager(cache, downloader);
    const auto shown = showIn(manager, url);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->pixel(shown->pixelWidth() / 2, shown->pixelHeight() - 2).red, 1.0, 0.05) << "shown whole";
    EXPECT_EQ(server->requestLog().entriesFor("/images/two-tone.jpg").size(), 2u);
    EXPECT_TRUE(fileBytes(path) == served) << "the file is whole again";
    EXPECT_EQ(cache.getDiskCount(), 1u) << "no temporary file left beside it";
}

INSTANTIATE_TEST_SUITE_P(Files, SpoiledCacheFile, ::testing::ValuesIn(kSpoilings),
    [](const ::testing::TestParamInfo<Spoiling>& row) {
        std::string name = row.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}

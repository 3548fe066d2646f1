#include "platform/devices/PhotoLibrary.h"
#include "platform/devices/PhotoRecords.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Screen.h"
#include "tests/support/AlbumThumbnail.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using platform::Color;
using platform::Image;
using platform::PhotoLibrary;

namespace {

class PhotoLibraryTest : public vqtest::SandboxTest {};

TEST_F(PhotoLibraryTest, SavedPhotoListsNewestFirstAndSurvivesAReload)
{
    PhotoLibrary library;
    EXPECT_EQ(library.albumPath(), platform::Sandbox::documents() / "Album");
    auto first = library.save(*Image::solid(Color(1, 0, 0, 1), {40, 20}), platform::PhotoLocation{52.5, 13.4});
    auto second = library.save(*Image::solid(Color(0, 0, 1, 1), {10, 10}));
    ASSERT_TRUE(first && second);

    PhotoLibrary reloaded;
    auto assets = reloaded.assets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].id, *second);
    EXPECT_EQ(assets[1].id, *first);
    EXPECT_GE(assets[0].creationDate, assets[1].creationDate);
    EXPECT_FALSE(assets[0].location);
    ASSERT_TRUE(assets[1].location);
    EXPECT_DOUBLE_EQ(assets[1].location->latitude, 52.5);
    EXPECT_TRUE(assets[1].fileName.starts_with("IMG_") && assets[1].fileName.ends_with(".jpg")) << assets[1].fileName;
    // The album keeps its records in the data folder: the pictures folder holds the pictures only.
    std::vector<std::string> inFolder;
    for (const auto& entry : std::filesystem::directory_iterator(reloaded.albumPath()))
        inFolder.push_back(entry.path().filename().string());
    std::sort(inFolder.begin(), inFolder.end());
    EXPECT_EQ(inFolder, (std::vector<std::string>{assets[1].fileName, assets[0].fileName}));

    auto image = reloaded.fullImage(assets[1]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_GT(image->pixel(20, 10).red, 0.9);
    auto thumb = vqtest::loadedThumbnail(reloaded, assets[1], {8, 8});
    ASSERT_TRUE(thumb);
    // Points of the size asked, pixels of the screen's scale.
    EXPECT_EQ(thumb->size(), (platform::Size{8, 8}));
    EXPECT_EQ(thumb->pixelWidth(), int(8 * platform::Screen::main().scale()));
    ASSERT_TRUE(reloaded.asset(*first));
}

TEST_F(PhotoLibraryTest, PhotosOfTheSameInstantListNewestFirstPastTenSaves)
{
    // The clock stands still here: every photo has the same date, so the ids decide the order.
    PhotoLibrary library;
    std::vector<std::string> saved;
    for (int i = 0; i < 12; ++i) {
        auto id = library.save(*Image::solid(Color(0, 1, 0, 1), {4.0 + i, 4}));
        ASSERT_TRUE(id);
        saved.push_back(*id);
    }
    const auto assets = library.assets();
    ASSERT_EQ(assets.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(assets[i].id, saved[saved.size() - 1 - i]) << i;
}

// A pictures folder of `size` entries around the listing's chunks: every picture listed once,
// newest first (the name last first where dates meet), whatever else the folder holds.
TEST_F(PhotoLibraryTest, AFullFolderListsEveryPictureInOrder)
{
    namespace fs = std::filesystem;
    for (int size : {0, 1, 127, 128, 129, 700}) {
        SCOPED_TRACE(size);
        const fs::path album = root / ("Pictures " + std::to_string(size));
        const fs::path elsewhere = root / ("Elsewhere " + std::to_string(size));
        fs::create_directories(album);
        fs::create_directories(elsewhere);
        const auto start = fs::file_time_type::clock::now() - std::chrono::hours(24);
        std::vector<std::pair<fs::file_time_type, std::string>> pictures;
        std::vector<std::string> others;
        for (int i = 0; i < size; ++i) {
            const std::string stem = "photo " + std::to_string(i);
            // Dates that meet: 23 seconds, each with three instants a millisecond apart.
            const auto date = start + std::chrono::seconds(i * 37 % 23) + std::chrono::milliseconds(i % 3);
            const auto write = [](const fs::path& file, const std::string& bytes) {
                std::ofstream(file, std::ios::binary) << bytes;
            };
            switch (i % 9) {
            case 4:
                write(album / (stem + ".jpg"), "hello");
                others.push_back(stem + ".jpg");
                continue;
            case 5:
                fs::create_directories(album / (stem + ".png"));
                others.push_back(stem + ".png");
                continue;
            case 6:
                ASSERT_EQ(::mkfifo((album / (stem + ".jpg")).c_str(), 0600), 0);
                others.push_back(stem + ".jpg");
                continue;
            case 7:
                fs::create_symlink(elsewhere / (stem + " gone.jpg"), album / (stem + ".jpg"));
                others.push_back(stem + ".jpg");
                continue;
            case 8:
                // A link to a picture kept elsewhere lists with the picture's date.
                write(elsewhere / (stem + ".jpg"), std::string("\xFF\xD8\xFF\xE0", 4));
                fs::last_write_time(elsewhere / (stem + ".jpg"), date);
                fs::create_symlink(elsewhere / (stem + ".jpg"), album / (stem + ".jpg"));
                pictures.push_back({date, stem + ".jpg"});
                continue;
            default:
                const std::string name = stem + (i % 2 ? ".PNG" : ".jpeg");
                write(album / name, i % 2 ? std::string("\x89PNG\r\n", 6) : std::string("\xFF\xD8\xFF\xE1", 4));
                fs::last_write_time(album / name, date);
                pictures.push_back({date, name});
            }
        }
        std::sort(pictures.begin(), pictures.end(), std::greater<>());
        std::vector<std::string> expected;
        for (const auto& picture : pictures)
            expected.push_back(picture.second);

        PhotoLibrary library(album);
        const auto assets = library.assets();
        // Ids spell the file name's bytes in hex.
        const auto idOf = [](const std::string& name) {
            std::string id;
            for (unsigned char c : name) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02x", c);
                id += digits;
            }
            return id;
        };
        std::vector<std::string> listed;
        for (const auto& asset : assets) {
            listed.push_back(asset.fileName);
            EXPECT_EQ(library.asset(asset.id)->fileName, asset.fileName);
        }
        EXPECT_EQ(listed, expected);
        for (const auto& other : others)
            EXPECT_FALSE(library.asset(idOf(other))) << other;
    }
}

TEST_F(PhotoLibraryTest, AssetWhoseFileVanishedIsReportedDeleted)
{
    PhotoLibrary library;
    auto id = library.save(*Image::solid(Color(0, 1, 0, 1), {4, 4}));
    ASSERT_TRUE(id);
    auto asset = library.asset(*id);
    ASSERT_TRUE(asset);
    EXPECT_FALSE(library.isDeleted(*asset));

    std::filesystem::remove(library.albumPath() / asset->fileName);
    EXPECT_TRUE(library.isDeleted(*asset));
    EXPECT_EQ(library.fullImage(*asset), nullptr);
    EXPECT_EQ(vqtest::loadedThumbnail(library, *asset, {4, 4}), nullptr);
    EXPECT_TRUE(library.assets().empty());
}

TEST_F(PhotoLibraryTest, CorruptAndForeignFilesAreSkipped)
{
    PhotoLibrary library;
    ASSERT_TRUE(library.save(*Image::solid(Color(0, 1, 0, 1), {4, 4})));
    auto album = library.albumPath();
    ASSERT_TRUE(platform::files::writeAtomically(album / "broken.jpg", "\xFF\xD8 not really a jpeg"));
    ASSERT_TRUE(platform::files::writeAtomically(album / "empty.png", ""));
    ASSERT_TRUE(platform::files::writeAtomically(album / "notes.txt", "hello"));
    ASSERT_TRUE(platform::files::writeAtomically(album / "bad.meta", "created nonsense\nlocation 900 1"));

    EXPECT_EQ(library.assets().size(), 1u);
    EXPECT_FALSE(library.asset("broken"));
    // Ids and file names never reach outside the album.
    EXPECT_FALSE(library.asset("../Album/broken"));
    // Nor does an id spelling a path: hex of "../escape.jpg", with a picture waiting there.
    const auto jpeg = Image::solid(Color(1, 0, 0, 1), {4, 4})->jpegData(0.9);
    ASSERT_TRUE(platform::files::writeAtomically(album.parent_path() / "escape.jpg", std::string(jpeg.begin(), jpeg.end())));
    EXPECT_FALSE(library.asset("2e2e2f6573636170652e6a7067"));
    EXPECT_FALSE(library.asset("2e2e"));
    platform::PhotoAsset outside{"x", "../../escape.jpg", {}, {}};
    EXPECT_TRUE(library.isDeleted(outside));
    EXPECT_EQ(library.fullImage(outside), nullptr);
}

TEST_F(PhotoLibraryTest, MissingNoteFallsBackToTheFileDate)
{
    PhotoLibrary library;
    auto id = library.save(*Image::solid(Color(0, 1, 0, 1), {4, 4}));
    ASSERT_TRUE(id);
    platform::PhotoRecords::remove(library.albumPath() / library.asset(*id)->fileName);
    auto asset = library.asset(*id);
    ASSERT_TRUE(asset);
    EXPECT_GT(asset->creationDate.secondsSince1970, 0);
}

TEST_F(PhotoLibraryTest, AccessIsGrantedByDefaultAndDeniedWhenATestSaysSo)
{
    struct Case {
        bool deny;
        PhotoLibrary::AuthorizationStatus expected;
    };
    for (Case c : {Case{false, PhotoLibrary::AuthorizationStatus::Authorized},
                   Case{true, PhotoLibrary::AuthorizationStatus::Denied}}) {
        PhotoLibrary library;
        if (c.deny)
            library.setAuthorizationAnswer(PhotoLibrary::AuthorizationStatus::Denied);
        std::optional<PhotoLibrary::AuthorizationStatus> answer;
        library.requestAuthorization([&](auto status) { answer = status; });
        EXPECT_FALSE(answer);  // answered asynchronously, on the main queue
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(library.save(*Image::solid(Color(0, 0, 0, 1), {2, 2})).has_value(), !c.deny);
    }
}

}

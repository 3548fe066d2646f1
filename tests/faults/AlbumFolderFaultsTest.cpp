#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/ImageView.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a person's pictures folder may hold besides pictures.
struct AlbumFileFault {
    std::string name;
    std::string file;      // the entry's name in the folder
    // "jpeg": a real picture; "cut": half of one; "dir": a folder; "huge" and "huge progressive":
    // a real picture whose header claims 20000 x 20000 pixels, or 5000 x 5000 and progressive;
    // "fifo": a named pipe; "link" and "dangling": a link to a picture kept beside the folder, or
    // to nothing; "phone cut": the first half of a 4032 x 3024 phone photo (its header whole);
    // "many scans": a 4032 x 3024 progressive picture of 759 more scans
    std::string content;
    bool listed;
    bool picked;           // handed back by "完成" when chosen
};

// The picture with its frame header (baseline or progressive) claiming another size.
std::string claiming(std::string picture, int side)
{
    auto frame = picture.find("\xFF\xC0");
    if (frame == std::string::npos)
        frame = picture.find("\xFF\xC2");
    if (frame == std::string::npos)
        return picture;
    for (std::size_t at : {frame + 5, frame + 7}) {
        picture[at] = static_cast<char>(side >> 8);
        picture[at + 1] = static_cast<char>(side & 0xFF);
    }
    return picture;
}

// A small grey picture written progressively, as some cameras and editors save them.
std::string progressivePicture()
{
    std::vector<unsigned char> grey(30 * 20, 0x80);
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, grey.data(), 30, 30, 20, TJPF_GRAY, &out, &size, TJSAMP_GRAY, 90, TJFLAG_PROGRESSIVE);
    std::string picture(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(handle);
    return picture;
}

std::string contentOf(const AlbumFileFault& fault, const std::string& picture)
{
    if (fault.content == "jpeg")
        return picture;
    if (fault.content == "cut")
        return picture.substr(0, picture.size() / 2);
    if (fault.content == "huge")
        return claiming(picture, 20000);
    if (fault.content == "huge progressive")
        return claiming(progressivePicture(), 5000);
    if (fault.content == "phone cut") {
        const std::string phone = vqtest::orientedPhotoJpeg(6);
        return phone.substr(0, phone.size() / 2);
    }
    if (fault.content == "many scans")
        return vqtest::progressiveJpegOfScans(4032, 3024, 759);
    return fault.content;
}

std::ostream& operator<<(std::ostream& out, const AlbumFileFault& fault)
{
    return out << fault.name;
}

class AlbumFolderFaultTest : public vqtest::SandboxTest, public ::testing::WithParamInterface<AlbumFileFault> {};

TEST_P(AlbumFolderFaultTest, ThePickerListsWhatDecodesAndNeverReachesOutside)
{
    const auto album = root / "Pictures";
    std::filesystem::create_directories(album);
    const auto jpeg = platform::Image::solid(platform::Color::rgb(0, 0, 1), {30, 20})->jpegData(0.9);
    const std::string picture(jpeg.begin(), jpeg.end());
    // A picture beside the folder that no id may reach.
    ASSERT_TRUE(platform::files::writeAtomically(root / "outside.jpg", picture));
    const auto& fault = GetParam();
    if (fault.content == "dir")
        std::filesystem::create_directories(album / fault.file);
    else if (fault.content == "fifo")
        ASSERT_EQ(::mkfifo((album / fault.file).c_str(), 0600), 0);
    else if (fault.content == "link" || fault.content == "dangling") {
        if (fault.content == "link") {
            ASSERT_TRUE(platform::files::writeAtomically(root / "kept.jpg", picture));
        }
        std::filesystem::create_symlink(root / "kept.jpg", album / fault.file);
    } else
        ASSERT_TRUE(platform::files::writeAtomically(album / fault.file, contentOf(fault, picture)));

    auto library = std::make_shared<platform::PhotoLibrary>(album);
    auto picker = std::make_shared<platform::PhotoPickerController>(library, 9);
    platform::testing::ScreenTester tester(picker);
    tester.pumpUntilIdle();
    ASSERT_EQ(picker->assets().size(), fault.listed ? 1u : 0u);
    EXPECT_FALSE(library->asset("2e2e2f6f7574736964652e6a7067")) << "hex of ../outside.jpg";
    if (!fault.listed)
        return;
    EXPECT_EQ(picker->assets()[0].fileName, fault.file);
    EXPECT_EQ(library->asset(picker->assets()[0].id)->fileName, fault.file);
    ASSERT_TRUE(picker->toggleItem(0));
    tester.pumpUntilIdle();
    std::vector<std::shared_ptr<const platform::Image>> handed;
    picker->onDone = [&](auto images) { handed = std::move(images); };
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    picker->done();
    tester.pumpUntilIdle();
    platform::Log::setSink({});
    EXPECT_EQ(handed.size(), fault.picked ? 1u : 0u);
    // A picture left out says so once, naming its file.
    const auto refusals = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("image: refused a picture that is damaged, of an unknown kind or too large: album/");
    });
    EXPECT_EQ(refusals, fault.picked ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Entries, AlbumFolderFaultTest, ::testing::Values(
    AlbumFileFault{"SpacesAndHanzi", "Screenshot 照片 1.jpg", "jpeg", true, true},
    AlbumFileFault{"NewlineInTheName", "two\nlines.jpg", "jpeg", true, true},
    AlbumFileFault{"DotsOnly", "...jpg", "jpeg", true, true},
    AlbumFileFault{"LongName", std::string(200, 'a') + ".png", "jpeg", true, true},
    // Listed (nothing is decoded to list it), shown empty and left out of the pick.
    AlbumFileFault{"HalfAPicture", "cut.jpg", "cut", true, false},
    // A few bytes claiming more than a picture may hold: refused before any decoding.
    AlbumFileFault{"HeaderOfAHugePicture", "huge.jpg", "huge", true, false},
    AlbumFileFault{"HeaderOfAHugeProgressivePicture", "deep.jpg", "huge progressive", true, false},
    // Its top half would decode over grey: a parent's photo that does not decode whole is unreadable.
    AlbumFileFault{"PhonePhotoCutShort", "IMG_cut.jpg", "phone cut", true, false},
    // Refused from its markers, before a worker spends seconds on its scans.
    AlbumFileFault{"ProgressivePictureOfManyScans", "IMG_scans.jpg", "many scans", true, false},
    AlbumFileFault{"TextCalledJpeg", "notes.jpg", "hello", false, false},
    AlbumFileFault{"FolderCalledJpeg", "folder.jpg", "dir", false, false},
    // Never opened: listing would wait on it for a writer.
    AlbumFileFault{"PipeCalledJpeg", "pipe.jpg", "fifo", false, false},
    AlbumFileFault{"LinkToAPicture", "link.jpg", "link", true, true},
    AlbumFileFault{"LinkLeadingNowhere", "nowhere.jpg", "dangling", false, false},
    AlbumFileFault{"PictureWithAnotherExtension", "picture.txt", "jpeg", false, false}),
    [](const ::testing::TestParamInfo<AlbumFileFault>& entry) { return entry.param.name; });

}

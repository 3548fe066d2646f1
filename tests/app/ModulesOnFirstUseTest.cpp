// The client's heavy pieces (the browser engine, the video decoders, the code reader) are modules
// opened on first use: the program starts without their libraries, and each works once used.
#include "platform/devices/CodeDecoder.h"
#include "platform/devices/CodeImage.h"
#include "platform/devices/VideoStreamDecoder.h"
#include "platform/ui/WebEngine.h"
#include "platform/web/WebEngineWithoutDisplay.h"
#include "tests/support/BrowserDisplay.h"

#include <gtest/gtest.h>

#include <link.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The running test's own folder, resolved through its /proc link, so the client and its modules
// are found beside it whatever the working directory is.
const fs::path kProgramFolder = fs::read_symlink("/proc/self/exe").parent_path();

// The libraries each module brings, by the start of their file names.
const std::vector<std::string> kModuleLibraries{"libwebkit2gtk-", "libgtk-3", "libsoup-", "libjavascriptcoregtk-",
    "libavdevice", "libavformat", "libavcodec", "libswscale", "libZXing", "libgst"};

// What the loader would load for the program, as ldd lists it.
std::string loadedFor(const fs::path& program, const fs::path& listing)
{
    // The spawn call needs a null-terminated array of non-const pointers. They point into
    // `program`, which outlives the call.
    std::vector<char*> argv{const_cast<char*>("/usr/bin/ldd"), const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is the child's standard output, so the listing lands in the file; error output
    // still goes where the test's own goes.
    posix_spawn_file_actions_addopen(&actions, 1, listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: `pid` is only valid once the spawn has succeeded, and `status` only once
    // the wait has returned that child. Any failure gives an empty string, which the caller must
    // tell apart from a listing without modules.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::ifstream in(listing);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether this process has loaded a library whose file name starts so.
bool isLoaded(const std::string& library)
{
    struct Search {
        const std::string& name;
        bool found = false;
    } search{library};
    // The callback is a plain function pointer, so the lambda cannot capture and gets its state
    // through `data`. Returning 0 keeps the walk going over the remaining objects.
    dl_iterate_phdr([](dl_phdr_info* info, std::size_t, void* data) {
        auto& wanted = *static_cast<Search*>(data);
        // Only the file name is compared, so a library in any folder matches, and "libZXing" also
        // finds a name such as libZXing.so.3.
        if (info->dlpi_name && fs::path(info->dlpi_name).filename().string().starts_with(wanted.name))
            wanted.found = true;
        return 0;
    }, &search);
    return search.found;
}

}

TEST(ModulesOnFirstUse, TheClientProgramStartsWithoutAnyModulesLibraries)
{
    // The process id keeps test processes running side by side from writing to the same listing.
    const auto listing = fs::temp_directory_path() / ("vq-ldd-" + std::to_string(::getpid()));
    const std::string loaded = loadedFor(kProgramFolder / "vaxiqo", listing);
    fs::remove(listing);
    // An empty listing would pass every absence check below, so a library the client does load has
    // to appear first.
    ASSERT_NE(loaded.find("libcairo"), std::string::npos) << "no listing of the client's libraries:\n" << loaded;
    for (const auto& library : kModuleLibraries)
        EXPECT_EQ(loaded.find(library), std::string::npos) << "the client loads " << library << " at its start";
    for (const char* module : {"libvaxiqo-web.so", "libvaxiqo-video.so", "libvaxiqo-codes.so"})
        EXPECT_TRUE(fs::exists(kProgramFolder / module)) << module << " is not beside the client";
}

TEST(ModulesOnFirstUse, TheCodeReaderReadsTheCodeItDrew)
{
    const auto picture = platform::qrCodeImage({{"vq-module-code", {20, 20}}}, {240, 240});
    ASSERT_NE(picture, nullptr);
    const auto codes = platform::decodeCodes(*picture, {0, 0, 1, 1}, {platform::MetadataObjectType::QRCode});
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].text, "vq-module-code");
    // Asked only after the decoding, since the library is expected to come in with first use.
    EXPECT_TRUE(isLoaded("libZXing"));
}

TEST(ModulesOnFirstUse, TheVideoDecoderDecodesASegment)
{
    std::ifstream in(fs::path(VQ_SOURCE_DIR) / "tests/fuzz/corpus/video_segment/keyframe_second.ts", std::ios::binary);
    // A file that cannot be opened yields no bytes, which the next assertion stops on before the
    // decoder sees them.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    platform::VideoStreamDecoder decoder(5);
    ASSERT_TRUE(decoder.openTransportStream(bytes)) << platform::VideoStreamDecoder::failureText(decoder.failure());
    const auto frame = decoder.nextFrame();
    ASSERT_TRUE(frame.has_value());
    ASSERT_NE(frame->image, nullptr);
    EXPECT_GT(frame->image->pixelWidth(), 0);
    EXPECT_TRUE(isLoaded("libavcodec"));
}

TEST(ModulesOnFirstUse, TheBrowserEngineStartsOnItsFirstView)
{
    ASSERT_TRUE(vqtest::useBrowserDisplay());
    const auto engine = platform::ui::WebEngine::makeDefault();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(dynamic_cast<platform::web::WebEngineWithoutDisplay*>(engine.get()), nullptr) << "the page engine did not load";
    EXPECT_TRUE(isLoaded("libwebkit2gtk-"));
}

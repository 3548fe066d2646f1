// The album picker over a pictures folder of 5,000 photos (1600 x 1200 JPEGs): opening it to its
// first painted frame (aim: under 200 ms), the same until every visible thumbnail has arrived
// from the workers, and a pick up to the next frame (aim: one frame, 16.7 ms), in wall time.
// Thumbnails start cold on every open. Then the publish road with nine photos as a phone takes
// them (4032 x 3024, EXIF orientation 6), against the stand-in server, in the client's tab shell
// with its feed, painted as the window paints: "完成" to the publish page's first frame (aim: one
// frame, 16.7 ms) and to the page showing every thumbnail (aim 1 s), wall time; the peak resident
// growth from the picker to the post sent and shown in the feed (aim 150 MB) and the resident
// growth ten seconds after (aim 20 MB).
#include "classcircle/PublishActivityViewController.h"
#include "core/Keys.h"
#include "core/net/AuthenticationBusiness.h"
#include "core/net/RequestEnvironment.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"
#include "platform/devices/PhotoPickerController.h"
#include "platform/devices/PhotoThumbnails.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Screen.h"
#include "platform/render/RetainedFrame.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/StandInServer.h"
#include "shell/AlbumPicker.h"
#include "shell/MainNavigationViewController.h"
#include "shell/TabBarViewController.h"
#include "kit/ZKTextView.h"
#include "platform/testing/ScreenTester.h"

#include "bench/BenchRow.h"
#include "bench/ClientScreens.h"
#include "bench/FrameTimes.h"
#include "bench/PhotoJpeg.h"
#include "bench/RatioReporter.h"
#include "bench/ResidentMemory.h"
#include "bench/SignedInDataFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using namespace platform;

constexpr int kPhotos = 5000;

// The folder: one JPEG and 4,999 hard links to it under other names (listing opens each name).
struct PicturesFolder {
    PicturesFolder()
        : root(std::filesystem::temp_directory_path() / ("vq-bench-picker-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(root / "Pictures");
        Sandbox::setRoot(root / "data");
        const auto bytes = photoJpeg(1600, 1200, 30, 0.85);
        const auto first = root / "Pictures" / "IMG_0000.jpg";
        FILE* out = std::fopen(first.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        for (int i = 1; i < kPhotos; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Screenshot from 2024-05-01 %04d.jpg", i);
            std::filesystem::create_hard_link(first, root / "Pictures" / name);
        }
    }
    ~PicturesFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    std::filesystem::path root;
};

PicturesFolder& folder()
{
    static PicturesFolder instance;
    return instance;
}

// Nine phone photos (4032 x 3024, tagged EXIF orientation 6 as a phone held upright stores
// them): one JPEG and eight hard links to it, in the album the publish road reads.
struct PhoneFolder {
    PhoneFolder()
        : root(std::filesystem::temp_directory_path() / ("vq-bench-phone-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(root);
        const auto bytes = photoJpeg(4032, 3024, 30, 0.85);
        // APP1 "Exif" right after the start marker: one IFD with Orientation (0x0112) = 6.
        const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0x00, 0x2A, 0x00, 0x00,
            0x00, 0x08, 0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00};
        const auto first = root / "IMG_0.jpg";
        FILE* out = std::fopen(first.c_str(), "wb");
        std::fwrite(bytes.data(), 1, 2, out);
        std::fwrite(exif, 1, sizeof exif, out);
        std::fwrite(bytes.data() + 2, 1, bytes.size() - 2, out);
        std::fclose(out);
        for (int i = 1; i < kPhonePhotos; ++i)
            std::filesystem::create_hard_link(first, root / ("IMG_" + std::to_string(i) + ".jpg"));
    }
    ~PhoneFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    static constexpr int kPhonePhotos = 9;
    std::filesystem::path root;
};

struct RoadFigures {
    std::vector<double> firstFrameMs;
    std::vector<double> framesToPage;  // painted after 完成 up to the first that shows the page
    std::vector<double> everyThumbnailMs;
    double peakGrowthMb = 0;
    double restGrowthMb = 0;
    bool sent = true;
    std::string unsent;
};

RoadFigures& roadFigures()
{
    static RoadFigures figures;
    return figures;
}

struct OpenPicker {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PhotoPickerController> picker;
};

// What presenting the picker does: list the album, lay the grid out, paint the first frame.
OpenPicker openPicker()
{
    OpenPicker open;
    open.window = ui::Window::make(Screen::main().bounds());
    open.picker = std::make_shared<PhotoPickerController>(std::make_shared<PhotoLibrary>(folder().root / "Pictures"), 9);
    open.window->setRootViewController(ui::NavigationController::make(open.picker));
    open.window->makeKeyAndVisible();
    open.window->layoutIfNeeded();
    benchmark::DoNotOptimize(ViewRenderer::render(*open.window, Screen::main().scale()));
    return open;
}

void settle()
{
    RunLoop::main().runUntilIdle(60);
}

void BM_OpenToFirstFrame(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        state.PauseTiming();
        PhotoThumbnails::clear();
        state.ResumeTiming();
        auto open = openPicker();
        state.PauseTiming();
        if (open.picker->assets().size() != std::size_t(kPhotos))
            state.SkipWithError("the album did not list every photo");
        settle();
        state.ResumeTiming();
    }
}

void BM_OpenUntilThumbnailsShow(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        state.PauseTiming();
        PhotoThumbnails::clear();
        state.ResumeTiming();
        auto open = openPicker();
        settle();
        open.window->layoutIfNeeded();
        benchmark::DoNotOptimize(ViewRenderer::render(*open.window, Screen::main().scale()));
    }
}

// The next frame as the window makes it: into the frame it keeps from paint to paint, repainting
// what the pick changed. A new surface each time would time the system handing out its pages.
void BM_PickToNextFrame(benchmark::State& state)
{
    folder();
    auto open = openPicker();
    settle();
    RetainedFrame frame(Screen::main().size(), Screen::main().scale());
    frame.paint(open.window.get());
    int item = 0;
    for (auto _ : state) {
        open.picker->toggleItem(item % 8);
        RunLoop::main().pump();
        if (frame.paint(open.window.get()).empty())
            state.SkipWithError("a pick changed nothing on screen");
        ++item;
    }
    settle();
}

// The publish road a parent takes, against the stand-in server on loopback: signed in, the album
// holding nine phone photos.
struct PublishRoad {
    PublishRoad()
        : server((std::filesystem::path(VQ_SOURCE_DIR) / "server" / "fixtures").string())
        , data("vq-bench-publish-road")
    {
        RunLoop::main().bindToCurrentThread();
        server.start(0);
        data.prepare(server.baseUrl(), server);
        // The child in a class: a post goes to the class circle of the child's class.
        vq::ParentInfoCenter::sharedParentInfoCenter().updateUserInfo(Json{{"parent_id", "10001"}, {"parent_display_name", "王芳"},
            {"students", Json::array({Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"class_id", "30001"},
                {"school_id", "school-1"}, {"status", "1"}}})}});
        vq::RequestEnvironment::reset();
        vq::RequestEnvironment::updateConfig(server.fixture("config_info")->at("data"));
        vq::AuthenticationBusiness::getSecretKeyFromServer([](const std::string&) {}, nullptr);
        vq::saveUserDefault(Value(true), vq::kUserDefaultNetworkState);
        settle();
        auto album = std::make_shared<PhotoLibrary>(phone.root);
        vq::TabBarViewController::setPhotoLibraryFactory([album] { return album; });
        vqbench::registerClientScreens();
    }
    ~PublishRoad() { server.stop(); }

    std::size_t postsSent() const
    {
        std::size_t count = 0;
        for (const auto& entry : const_cast<vq::server::StandInServer&>(server).requestLog().entriesFor("/vq/moments"))
            count += entry.method == "PUT";
        return count;
    }

    PhoneFolder phone;
    vq::server::StandInServer server;
    SignedInDataFolder data;
};

// The window's painting as the desktop window does it: a frame every 16.7 ms, repainting what
// changed since the last; the loop runs between frames.
class WindowFrames {
public:
    explicit WindowFrames(ui::Window& window)
        : m_window(window)
        , m_frame(Screen::main().size(), Screen::main().scale())
    {
        m_frame.paint(&m_window);
        m_next = std::chrono::steady_clock::now();
    }

    // Runs the loop until the next frame is due, then paints it.
    void nextFrame()
    {
        m_next += std::chrono::microseconds(16667);
        const auto now = std::chrono::steady_clock::now();
        if (m_next < now)
            m_next = now;
        RunLoop::main().runUntil([] { return false; }, std::chrono::duration<double>(m_next - now).count());
        m_frame.paint(&m_window);
        ++m_painted;
    }

    std::size_t painted() const { return m_painted; }

    // Frames until `done` holds after one (true) or `seconds` have passed (false).
    bool until(const std::function<bool()>& done, double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        while (millisecondsSince(start) < seconds * 1000) {
            nextFrame();
            if (done())
                return true;
        }
        return false;
    }

private:
    ui::Window& m_window;
    RetainedFrame m_frame;
    std::chrono::steady_clock::time_point m_next;
    std::size_t m_painted = 0;
};

// Every photo cell of the publish page shows its thumbnail (the placeholder is not the photo's shape).
bool showsEveryThumbnail(const vq::PublishActivityViewController& page)
{
    std::size_t shown = 0;
    for (const auto& view : page.pictureListCollection()->subviews()) {
        auto cell = std::dynamic_pointer_cast<ui::ImageView>(view);
        if (cell && shown < page.photos().size() && cell->image() && cell->image()->size().height > 4000)
            ++shown;
    }
    return shown == PhoneFolder::kPhonePhotos && page.photos().size() == PhoneFolder::kPhonePhotos;
}

// A moment's text in sight in the feed (its rich text view, which no label carries).
bool feedShows(const platform::testing::ScreenTester& tester, const std::string& text)
{
    for (const auto& view : tester.findAllOfType<vq::ZKTextView>())
        if (view->newString().find(text) != std::string::npos || view->oldString().find(text) != std::string::npos)
            return true;
    return false;
}

// The publish page the tab shell presented, once it is in the window.
std::shared_ptr<vq::PublishActivityViewController> publishPageShown(const vq::TabBarViewController& shell)
{
    auto stack = std::dynamic_pointer_cast<vq::MainNavigationViewController>(shell.presentedViewController());
    if (!stack || stack->viewControllers().empty())
        return nullptr;
    auto page = std::dynamic_pointer_cast<vq::PublishActivityViewController>(stack->viewControllers().front());
    return page && page->isViewLoaded() && page->view()->window() ? page : nullptr;
}

// The road in the client's own tab shell, its feed the first tab: the publish button, 相册, nine
// picks, 完成 (timed to the first frame that shows the publish page, and to the frame that shows
// every thumbnail), 发送 until the post reached the server and the feed shows it, then ten seconds
// at rest; resident memory against what it was before the picker opened. Painted as the window
// paints, a frame every 16.7 ms.
void BM_NinePhonePhotosToPublishPage(benchmark::State& state)
{
    static PublishRoad road;
    auto& figures = roadFigures();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string caption = "九张手机照片 " + std::to_string(figures.firstFrameMs.size() + 1);
        auto shell = vq::TabBarViewController::make();
        platform::testing::ScreenTester tester(shell);
        WindowFrames frames(tester.window());
        frames.until([] { return false; }, 0.5);
        tester.pumpUntilIdle();
        const double before = vqbench::residentKb();
        vqbench::resetPeakResident();
        std::shared_ptr<PhotoPickerController> picker;
        if (tester.tap(shell->myTabBar()->plusTabBarButton())) {
            frames.until([] { return false; }, 0.5);
            if (tester.tap("相册")) {
                frames.until([&] {
                    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(shell->presentedViewController());
                    picker = stack && !stack->viewControllers().empty()
                        ? std::dynamic_pointer_cast<PhotoPickerController>(stack->viewControllers().front())
                        : nullptr;
                    return picker && picker->assets().size() == std::size_t(PhoneFolder::kPhonePhotos);
                }, 30);
            }
        }
        if (!picker) {
            state.SkipWithError("the album picker did not open from the tab shell");
            return;
        }
        for (int item = 0; item < PhoneFolder::kPhonePhotos; ++item)
            picker->toggleItem(item);
        frames.until([] { return false; }, 1);
        picker.reset();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const std::size_t paintedBefore = frames.painted();
        const bool tapped = tester.tap("完成");
        std::shared_ptr<vq::PublishActivityViewController> page;
        const bool shown = tapped && frames.until([&] { return (page = publishPageShown(*shell)) != nullptr; }, 60);
        const double firstFrame = millisecondsSince(start);
        const auto framesToPage = static_cast<double>(frames.painted() - paintedBefore);
        const bool thumbnails = shown && frames.until([&] { return showsEveryThumbnail(*page); }, 60);
        const double everyThumbnail = millisecondsSince(start);

        state.PauseTiming();
        if (!thumbnails) {
            state.SkipWithError("the publish page did not show the nine photos");
            return;
        }
        figures.firstFrameMs.push_back(firstFrame);
        figures.framesToPage.push_back(framesToPage);
        figures.everyThumbnailMs.push_back(everyThumbnail);
        const std::size_t sentBefore = road.postsSent();
        page->textView()->setText(caption);
        page.reset();
        const bool tappedSend = tester.tap("发送");
        const bool reached = tappedSend && frames.until([&] {
            return road.postsSent() > sentBefore && vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty();
        }, 120);
        const bool inFeed = reached && frames.until([&] { return !shell->presentedViewController() && feedShows(tester, caption); }, 30);
        if (reached && !inFeed) {
            std::fprintf(stderr, "bench_photo_picker: the screen shows (%s presented):", shell->presentedViewController() ? "a screen" : "nothing");
            for (const auto& text : tester.visibleTexts())
                std::fprintf(stderr, " [%s]", text.c_str());
            std::fprintf(stderr, "\n");
        }
        if (!inFeed)
            figures.unsent = !tappedSend ? "发送 not tapped" : !reached ? "the post did not reach the server" : "the feed did not show the post";
        figures.sent = figures.sent && inFeed;
        figures.peakGrowthMb = std::max(figures.peakGrowthMb, (vqbench::peakResidentKb() - before) / 1024);
        frames.until([] { return false; }, 10);
        figures.restGrowthMb = std::max(figures.restGrowthMb, (vqbench::residentKb() - before) / 1024);
        state.SetIterationTime(firstFrame / 1000);
        state.ResumeTiming();
    }
    settle();
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenUntilThumbnailsShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PickToNextFrame)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NinePhonePhotosToPublishPage)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(1)->UseManualTime();

// Through the reporter, so BENCH_LOAD's busy threads run beside these figures as beside the others.
int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("\n");
    const auto row = [&reporter](const char* measures, const char* name, double aim) {
        if (reporter.time(name) <= 0)
            benchrow::printMissing(measures, "not measured");
        else
            benchrow::printJudged(measures, "-", reporter.time(name), aim, " ms", 1);
    };
    row("album picker over 5,000 photos: opened to its first frame", "BM_OpenToFirstFrame", 200);
    row("album picker: opened until the visible thumbnails show", "BM_OpenUntilThumbnailsShow", 0);
    row("album picker: a pick to the next frame", "BM_PickToNextFrame", 16.7);
    // Wall-clock rows with no floor: load from the rest of the machine moves them.
    const auto& road = roadFigures();
    if (road.firstFrameMs.empty()) {
        benchrow::printMissing("nine phone photos: frames painted from 完成 to the first showing the publish page", "not measured");
        benchrow::printMissing("nine phone photos: 完成 to the publish page's first frame", "not measured");
        benchrow::printMissing("nine phone photos: 完成 to the publish page showing every thumbnail", "not measured");
    } else {
        // The window paints every 16.7 ms: the page is in time when the first frame after 完成
        // shows it. The wall time adds the wait for that frame and its paint.
        benchrow::printJudged("nine phone photos: frames painted from 完成 to the first showing the publish page", "-",
            *std::max_element(road.framesToPage.begin(), road.framesToPage.end()), 1, " frames", 0);
        benchrow::printJudged("nine phone photos: 完成 to the publish page's first frame", "-, wall clock", medianOf(road.firstFrameMs), 0, " ms", 1);
        benchrow::printJudged("nine phone photos: 完成 to the publish page showing every thumbnail", "-, wall clock", medianOf(road.everyThumbnailMs), 1000,
            " ms", 1);
    }
    if (!road.sent) {
        benchrow::printMissing("nine phone photos: peak resident growth from the picker to the post sent", road.unsent);
        benchrow::printMissing("nine phone photos: resident growth 10 s after the post is sent", road.unsent);
    } else {
        benchrow::printJudged("nine phone photos: peak resident growth from the picker to the post sent", "-", road.peakGrowthMb, 150, " MB", 1);
        benchrow::printJudged("nine phone photos: resident growth 10 s after the post is sent", "-", road.restGrowthMb, 20, " MB", 1);
    }
    return 0;
}

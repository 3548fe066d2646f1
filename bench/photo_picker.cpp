// The album picker over a pictures folder of 5,000 photos (1600 x 1200 JPEGs): opening it to its
// first painted frame (aim: under 200 ms), the same until every visible thumbnail has arrived
// from the workers, and a pick up to the next frame (aim: one frame, 16.7 ms), in wall time.
// Thumbnails start cold on every open. Then the publish road with nine photos as a phone takes
// them (4032 x 3024, EXIF orientation 6), against the stand-in server: "完成" to the publish page
// shown with every thumbnail (wall time, aim 1 s), the peak resident growth from the picker to
// the post sent (aim 150 MB) and the resident growth ten seconds after (aim 20 MB).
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

#include "bench/BenchRow.h"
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
    double peakGrowthMb = 0;
    double restGrowthMb = 0;
    bool sent = true;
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
        vq::AlbumPicker::setLibraryFactory([album] { return album; });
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

void paint(ui::Window& window)
{
    window.layoutIfNeeded();
    benchmark::DoNotOptimize(ViewRenderer::render(window, Screen::main().scale()));
}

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

// Picker → 完成 → publish page shown (timed, the window painted each turn), then 发送 until the
// post reached the server, then ten seconds at rest; resident memory against what it was before
// the picker opened.
void BM_NinePhonePhotosToPublishPage(benchmark::State& state)
{
    static PublishRoad road;
    auto& figures = roadFigures();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = ui::Window::make(Screen::main().bounds());
        auto home = std::make_shared<ui::ViewController>();
        window->setRootViewController(home);
        window->makeKeyAndVisible();
        paint(*window);
        settle();
        const double before = vqbench::residentKb();
        vqbench::resetPeakResident();
        std::shared_ptr<vq::PublishActivityViewController> page;
        auto picker = vq::AlbumPicker::present(home, PhoneFolder::kPhonePhotos,
            [&page, home](PhotoPickerController& chooser, const PhotoLibrary&) {
                // As the tab shell does: the page gets the picks, the picker goes, the page comes.
                page = vq::PublishActivityViewController::make();
                page->insertMediaImage(vq::AlbumPicker::pickedMedia(chooser, PhoneFolder::kPhonePhotos));
                auto stack = vq::MainNavigationViewController::make(page);
                std::weak_ptr<ui::ViewController> weakHome = home;
                chooser.navigationController()->dismiss(true, [weakHome, stack] {
                    if (auto shell = weakHome.lock())
                        shell->present(stack, true);
                });
            });
        paint(*window);
        settle();
        for (int item = 0; item < PhoneFolder::kPhonePhotos; ++item)
            picker->toggleItem(item);
        paint(*window);
        settle();
        state.ResumeTiming();

        picker->done();
        picker.reset();
        const auto start = std::chrono::steady_clock::now();
        while (!(page && page->view()->window() && showsEveryThumbnail(*page)) && millisecondsSince(start) < 60000) {
            RunLoop::main().runUntil([] { return false; }, 0.004);
            paint(*window);
        }
        paint(*window);

        state.PauseTiming();
        figures.sent = figures.sent && page && showsEveryThumbnail(*page);
        const std::size_t sentBefore = road.postsSent();
        if (page) {
            page->textView()->setText("九张手机照片");
            page->sendAction();
        }
        page.reset();
        const bool sent = RunLoop::main().runUntil([&] {
            return road.postsSent() > sentBefore && vq::DBBusinessUtil::getAllSendClassnewsFromDB().empty();
        }, 120);
        settle();
        paint(*window);
        figures.sent = figures.sent && sent;
        figures.peakGrowthMb = std::max(figures.peakGrowthMb, (vqbench::peakResidentKb() - before) / 1024);
        RunLoop::main().runUntil([] { return false; }, 10);
        figures.restGrowthMb = std::max(figures.restGrowthMb, (vqbench::residentKb() - before) / 1024);
        window.reset();
        home.reset();
        settle();
        state.ResumeTiming();
    }
}

}

BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenUntilThumbnailsShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PickToNextFrame)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NinePhonePhotosToPublishPage)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    row("nine phone photos picked: 完成 to the publish page shown", "BM_NinePhonePhotosToPublishPage", 1000);
    const auto& road = roadFigures();
    if (!road.sent) {
        benchrow::printMissing("nine phone photos: peak resident growth from the picker to the post sent", "not sent");
        benchrow::printMissing("nine phone photos: resident growth 10 s after the post is sent", "not sent");
    } else {
        benchrow::printJudged("nine phone photos: peak resident growth from the picker to the post sent", "-", road.peakGrowthMb, 150, " MB", 1);
        benchrow::printJudged("nine phone photos: resident growth 10 s after the post is sent", "-", road.restGrowthMb, 20, " MB", 1);
    }
    return 0;
}

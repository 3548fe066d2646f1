// A 1 MB post unfolded ("全文") in the class-circle feed as the window shows it: each turn of the
// main loop runs what is due and repaints the changed part of the frame at scale 2, beside the
// feed's animated activity gift. Reports the time from the tap until the unfolded row is painted
// (its first lines; wall time, with the main thread's CPU beside it), the time until the row holds
// the whole text (its height settled), the longest single turn on the way (wall time), and the
// main thread's share of a core over 3 s at rest with the whole post unfolded, and the resident
// memory the unfolded post adds (from before the tap to the end of the rest) and its peak on the
// way, for each script: the median of the repetitions. Aims: under 1.5 s to the painted row, no
// turn over 100 ms, under 2 % at rest, under 40 MB at rest and at the peak.
#include "classcircle/ActivityButtonFrames.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/FirstViewController.h"
#include "core/net/RequestEnvironment.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Screen.h"
#include "platform/graphics/ImageContext.h"
#include "platform/render/RetainedFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include "bench/BenchRow.h"
#include "bench/LongTexts.h"
#include "bench/RatioReporter.h"
#include "bench/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform;
using namespace vqbench;

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kRestSeconds = 3;
constexpr double kUnfoldAimMs = 1500;
constexpr double kTurnAimMs = 100;
constexpr double kRestAimPercent = 2;
constexpr double kMemoryAimMb = 40;

using WallClock = std::chrono::steady_clock;

// Each repetition's figures, by script.
struct UnfoldFigures {
    std::vector<double> unfoldMs;
    std::vector<double> unfoldCpuMs;
    std::vector<double> settledMs;
    std::vector<double> longestTurnMs;
    std::vector<double> restPercent;
    std::vector<double> residentGrowthMb;
    std::vector<double> peakGrowthMb;
};
std::map<std::int64_t, UnfoldFigures> g_figures;

double wallMsSince(WallClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Setting {
    Setting()
    {
        root = std::filesystem::temp_directory_path() / ("vq-bench-unfold-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        Sandbox::setRoot(root);
        RunLoop::main().bindToCurrentThread();
        // Nobody answers there: the pull-down fails at once and the cached feed stays.
        vq::RequestEnvironment::updateConfig(Json{{"env_configs", {{"zimg_download_endpoint", "http://127.0.0.1:9/zimg"},
            {"api_endpoint", "http://127.0.0.1:9/api"}}}});
        vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(Json{{"access_token", "t"}, {"current_user_id", "10001"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
    }
    ~Setting() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

void seedFeed(const std::string& text, int round)
{
    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    store.deleteAllObjfromTable(vq::kTableClassNews);
    std::vector<vq::XGRKTBTool::Row> rows;
    for (int i = 0; i < 20; ++i) {
        const std::string id = "m-" + std::to_string(round) + "-" + std::to_string(i);
        const auto pos = std::to_string(1000000 - i);
        const Json moment{{"moment_id", id}, {"pos", pos}, {"label_type", "1"},
            {"content", i == 0 ? "第" + std::to_string(round) + "条 " + text : std::string("今天的活动")},
            {"creator_display_name", "张老师"}, {"creator_role", "3"}, {"created_at", "1765000000000"}};
        rows.push_back({id, moment, std::string("0"), pos, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    }
    store.insertRows(rows, 0, std::string(vq::kTableClassNews));
}

// The feed's own activity gift, as the client shows it: its frames (pictures with transparent
// parts, so the text under it is drawn too) at the client's rate.
std::shared_ptr<ui::ImageView> gift()
{
    auto frames = vq::activityButtonFrames();
    if (std::any_of(frames.begin(), frames.end(), [](const auto& frame) { return !frame; }))
        return nullptr;
    const Rect screen = Screen::main().bounds();
    auto button = ui::ImageView::make(Rect{screen.width() - 75, screen.height() - 160, 80, 80});
    button->setImage(frames.front());
    button->setAnimationDuration(vq::kActivityFrameSeconds * static_cast<double>(frames.size()));
    button->setAnimationImages(std::move(frames));
    button->setAnimationRepeatCount(0);
    return button;
}

// One turn of the window's loop: what is due, then the changed part of the frame. Returns its
// wall time in milliseconds.
double turn(RetainedFrame& frame, ui::Window& window)
{
    const auto before = WallClock::now();
    RunLoop::main().pump();
    frame.paint(&window);
    return wallMsSince(before);
}

void BM_LongPostUnfoldInFeed(benchmark::State& state)
{
    setting();
    static int round = 0;
    const std::string text = textOfBytes(1024 * 1024, state.range(0));
    double unfoldMs = 0;
    double unfoldCpu = 0;
    double settledMs = 0;
    double longest = 0;
    double restShare = 0;
    double residentGrowth = 0;
    double peakGrowth = 0;
    for (auto _ : state) {
        seedFeed(text, ++round);
        ui::Application::sharedApplication().reset();
        auto window = ui::Window::make();
        auto feed = vq::FirstViewController::make();
        window->setRootViewController(feed);
        window->makeKeyAndVisible();
        auto button = gift();
        if (!button) {
            state.SkipWithError("the bundle has no activity gift frames");
            return;
        }
        window->addSubview(button);
        button->startAnimating();
        RetainedFrame frame(Screen::main().size(), 2);
        RunLoop::main().runUntilIdle(60);
        frame.paint(window.get());
        auto& table = feed->classNewsTableView();
        auto cell = std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
        if (!cell || cell->unfoldButton->isHidden()) {
            state.SkipWithError("the long post has no unfold control");
            return;
        }
        const auto record = feed->cellList().front();

        // The tap, then turns at 60 a second until the unfolded row is painted.
        const double residentBefore = residentKb();
        resetPeakResident();
        const double start = threadCpuSeconds();
        const auto wallStart = WallClock::now();
        cell->unfoldButton->sendActions(ui::Control::TouchUpInside);
        longest = wallMsSince(wallStart);
        auto next = WallClock::now();
        bool painted = false;
        while (!painted) {
            const bool unfolded = !record->foldOrNot;
            longest = std::max(longest, turn(frame, *window));
            painted = unfolded;
            next += std::chrono::microseconds(static_cast<long>(kFrameSeconds * 1e6));
            std::this_thread::sleep_until(next);
        }
        unfoldCpu = threadCpuSeconds() - start;
        unfoldMs = wallMsSince(wallStart);

        // Turns on until the rest of the text is laid out and shown: the row's height settles.
        while (PendingWork::count() > 0 || RunLoop::main().hasQueuedTasks()) {
            longest = std::max(longest, turn(frame, *window));
            next += std::chrono::microseconds(static_cast<long>(kFrameSeconds * 1e6));
            std::this_thread::sleep_until(next);
        }
        settledMs = wallMsSince(wallStart);

        // At rest, the post unfolded on screen and the gift turning.
        const double restStart = threadCpuSeconds();
        const auto restWallStart = WallClock::now();
        next = restWallStart;
        while (WallClock::now() - restWallStart < std::chrono::duration<double>(kRestSeconds)) {
            turn(frame, *window);
            next += std::chrono::microseconds(static_cast<long>(kFrameSeconds * 1e6));
            std::this_thread::sleep_until(next);
        }
        restShare = (threadCpuSeconds() - restStart) / (wallMsSince(restWallStart) / 1000);
        residentGrowth = residentKb() - residentBefore;
        peakGrowth = peakResidentKb() - residentBefore;
        if (record->foldOrNot)
            state.SkipWithError("the post did not unfold");
        window.reset();
        feed.reset();
        ui::Application::sharedApplication().reset();
    }
    state.counters["unfold_ms"] = unfoldMs;
    state.counters["unfold_main_cpu_ms"] = unfoldCpu * 1000;
    state.counters["settled_ms"] = settledMs;
    state.counters["longest_turn_ms"] = longest;
    state.counters["rest_core_pct"] = restShare * 100;
    state.counters["unfolded_resident_mb"] = residentGrowth / 1024;
    state.counters["unfold_peak_mb"] = peakGrowth / 1024;
    if (!state.error_occurred()) {
        auto& figures = g_figures[state.range(0)];
        figures.unfoldMs.push_back(unfoldMs);
        figures.unfoldCpuMs.push_back(unfoldCpu * 1000);
        figures.settledMs.push_back(settledMs);
        figures.longestTurnMs.push_back(longest);
        figures.restPercent.push_back(restShare * 100);
        figures.residentGrowthMb.push_back(residentGrowth / 1024);
        figures.peakGrowthMb.push_back(peakGrowth / 1024);
    }
}
BENCHMARK(BM_LongPostUnfoldInFeed)
    ->ArgName("script")
    ->Arg(kChinese)
    ->Arg(kThai)
    ->Arg(kDigits)
    ->Arg(kLatin)
    ->Arg(kEmoji)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// One row for one figure: each script's median, and the verdict on the highest (none without an aim).
void printScriptsRow(const char* row, std::vector<double> UnfoldFigures::*figure, double aim, const char* unit, int decimals)
{
    if (g_figures.empty()) {
        benchrow::printMissing(row, "not measured");
        return;
    }
    std::string figures;
    double highest = 0;
    for (const auto& [script, each] : g_figures) {
        const double value = median(each.*figure);
        figures += (figures.empty() ? "" : " / ") + benchrow::figure(value, "", decimals);
        highest = std::max(highest, value);
    }
    benchrow::print(row, "-", figures + unit, aim > 0 ? benchrow::aim(aim, unit) : "-", aim > 0 ? benchrow::verdict(highest <= aim) : "-");
}

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("\n");
    printScriptsRow("1 MB post unfolded in the feed (Chinese / Thai / digits / English / emoji): tap to painted row",
        &UnfoldFigures::unfoldMs, kUnfoldAimMs, " ms", 0);
    printScriptsRow("1 MB post unfolded in the feed: tap to the whole text in the row (its height settled)", &UnfoldFigures::settledMs, 0,
        " ms", 0);
    printScriptsRow("1 MB post unfolded in the feed: longest turn of the loop", &UnfoldFigures::longestTurnMs, kTurnAimMs, " ms", 0);
    printScriptsRow("1 MB post unfolded in the feed: main thread at rest, share of a core", &UnfoldFigures::restPercent,
        kRestAimPercent, " %", 1);
    printScriptsRow("1 MB post unfolded in the feed: resident memory it adds, at rest", &UnfoldFigures::residentGrowthMb,
        kMemoryAimMb, " MB", 1);
    printScriptsRow("1 MB post unfolded in the feed: resident memory it adds, at the peak", &UnfoldFigures::peakGrowthMb,
        kMemoryAimMb, " MB", 1);
    return 0;
}

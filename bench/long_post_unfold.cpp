// A 1 MB post unfolded ("全文") in the class-circle feed as the window shows it: each turn of the
// main loop runs what is due and repaints the changed part of the frame at scale 2, beside the
// feed's animated activity gift. Reports the time from the tap until the unfolded row is painted
// (its first lines; wall time, with the main thread's CPU beside it), the time until the row holds
// the whole text (its height settled), the longest single turn on the way (wall time), and the
// main thread's share of a core over 3 s at rest with the whole post unfolded, and the resident
// memory the unfolded post adds (from before the tap to the end of the rest) and its peak on the
// way. Each script in a fresh process of its own, as a parent meets it: its first unfold is judged,
// and the median of the four after it stands beside. Aims: under 1.5 s to the painted row, no turn
// over 100 ms, under 2 % at rest, under 40 MB at rest and at the peak.
#include "classcircle/ActivityButtonFrames.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/FirstViewController.h"
#include "core/net/RequestEnvironment.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/Screen.h"
#include "platform/render/RetainedFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include "bench/BenchLoad.h"
#include "bench/BenchRow.h"
#include "bench/FreshProcess.h"
#include "bench/LongTexts.h"
#include "bench/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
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
// At rest the resident size is read every this many turns (twice a second), not after each: the
// reading itself would cost the main thread a tenth of what the row measures there.
constexpr int kRestTurnsPerSample = 30;

using WallClock = std::chrono::steady_clock;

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

// One unfold's figures.
struct Unfold {
    double unfoldMs = 0;
    double unfoldCpuMs = 0;
    double settledMs = 0;
    double longestTurnMs = 0;
    double restPercent = 0;
    double residentGrowthMb = 0;
    double peakGrowthMb = 0;
};

// The feed shown with the long post first, the post unfolded, and the rest after it; none, with
// `why` said, when it could not be measured.
std::optional<Unfold> unfoldOnce(const std::string& text, int round, std::string& why)
{
    setting();
    Unfold figures;
    seedFeed(text, round);
    ui::Application::sharedApplication().reset();
    auto window = ui::Window::make();
    auto feed = vq::FirstViewController::make();
    window->setRootViewController(feed);
    window->makeKeyAndVisible();
    auto button = gift();
    if (!button) {
        why = "the bundle has no activity gift frames";
        return std::nullopt;
    }
    window->addSubview(button);
    button->startAnimating();
    RetainedFrame frame(Screen::main().size(), 2);
    RunLoop::main().runUntilIdle(60);
    frame.paint(window.get());
    auto& table = feed->classNewsTableView();
    auto cell = std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    if (!cell || cell->unfoldButton->isHidden()) {
        why = "the long post has no unfold control";
        return std::nullopt;
    }
    const auto record = feed->cellList().front();

    // The peak: the kernel's high-water mark, and the resident size after every turn (at rest
    // every kRestTurnsPerSample), since the mark is only brought up to date at some points.
    const double residentBefore = residentKb();
    resetPeakResident();
    double sampledPeak = residentBefore;
    auto step = [&](bool sample = true) {
        const double wall = turn(frame, *window);
        if (sample)
            sampledPeak = std::max(sampledPeak, residentKb());
        return wall;
    };

    // The tap, then turns at 60 a second until the unfolded row is painted.
    const double start = threadCpuSeconds();
    const auto wallStart = WallClock::now();
    cell->unfoldButton->sendActions(ui::Control::TouchUpInside);
    double longest = wallMsSince(wallStart);
    auto next = WallClock::now();
    bool painted = false;
    while (!painted) {
        const bool unfolded = !record->foldOrNot;
        longest = std::max(longest, step());
        painted = unfolded;
        next += std::chrono::microseconds(static_cast<long>(kFrameSeconds * 1e6));
        std::this_thread::sleep_until(next);
    }
    figures.unfoldCpuMs = (threadCpuSeconds() - start) * 1000;
    figures.unfoldMs = wallMsSince(wallStart);

    // Turns on until the rest of the text is laid out and shown: the row's height settles.
    while (PendingWork::count() > 0 || RunLoop::main().hasQueuedTasks()) {
        longest = std::max(longest, step());
        next += std::chrono::microseconds(static_cast<long>(kFrameSeconds * 1e6));
        std::this_thread::sleep_until(next);
    }
    figures.settledMs = wallMsSince(wallStart);
    figures.longestTurnMs = longest;

    // At rest, the post unfolded on screen and the gift turning.
    const double restStart = threadCpuSeconds();
    const auto restWallStart = WallClock::now();
    next = restWallStart;
    for (int restTurn = 0; WallClock::now() - restWallStart < std::chrono::duration<double>(kRestSeconds); ++restTurn) {
        step(restTurn % kRestTurnsPerSample == 0);
        next += std::chrono::microseconds(static_cast<long>(kFrameSeconds * 1e6));
        std::this_thread::sleep_until(next);
    }
    figures.restPercent = (threadCpuSeconds() - restStart) / (wallMsSince(restWallStart) / 1000) * 100;
    figures.residentGrowthMb = (residentKb() - residentBefore) / 1024;
    figures.peakGrowthMb = (std::max(peakResidentKb(), sampledPeak) - residentBefore) / 1024;
    if (record->foldOrNot) {
        why = "the post did not unfold";
        return std::nullopt;
    }
    window.reset();
    feed.reset();
    ui::Application::sharedApplication().reset();
    return figures;
}

constexpr const char* kChildOption = "--unfold-script=";
constexpr int kAfterFirst = 4;

// In a fresh process: the script's first unfold, then four more; a line of figures each.
int unfoldInThisProcess(std::int64_t script)
{
    const std::string text = textOfBytes(1024 * 1024, script);
    for (int round = 1; round <= 1 + kAfterFirst; ++round) {
        std::string why;
        const auto figures = unfoldOnce(text, round, why);
        if (!figures) {
            std::printf("failed\t%s\n", why.c_str());
            return 1;
        }
        std::printf("unfold\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", figures->unfoldMs, figures->unfoldCpuMs, figures->settledMs,
            figures->longestTurnMs, figures->restPercent, figures->residentGrowthMb, figures->peakGrowthMb);
        std::fflush(stdout);
    }
    return 0;
}

// Each script's unfolds, the first in a fresh process first: a parent meets it so.
struct ScriptFigures {
    std::optional<Unfold> first;
    std::vector<Unfold> after;
};
std::map<std::int64_t, ScriptFigures> g_figures;

const char* scriptName(std::int64_t script)
{
    static const char* names[] = {"Chinese", "Thai", "digits", "English", "emoji"};
    return names[script];
}

// Runs this program afresh for the script and reads its lines.
void unfoldInFreshProcess(std::int64_t script)
{
    auto& figures = g_figures[script];
    for (const auto& line : linesOfFreshRun(kChildOption + std::to_string(script))) {
        Unfold each;
        if (std::sscanf(line.c_str(), "unfold\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf", &each.unfoldMs, &each.unfoldCpuMs, &each.settledMs,
                &each.longestTurnMs, &each.restPercent, &each.residentGrowthMb, &each.peakGrowthMb) != 7) {
            std::printf("%s\n", line.c_str());
            continue;
        }
        std::printf("%-8s %s: tap to painted row %.0f ms (main thread CPU %.0f ms), settled %.0f ms, longest turn %.1f ms, at rest %.2f %%, "
                    "adds %.1f MB at rest, %.1f MB at the peak\n",
            scriptName(script), figures.first ? "again" : "first", each.unfoldMs, each.unfoldCpuMs, each.settledMs, each.longestTurnMs,
            each.restPercent, each.residentGrowthMb, each.peakGrowthMb);
        if (!figures.first)
            figures.first = each;
        else
            figures.after.push_back(each);
    }
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// One row for one figure: each script's first unfold, judged by the aim (none without one), and
// beside it the median of the unfolds after it.
void printScriptsRow(const char* row, double Unfold::*figure, double aim, const char* unit, int decimals)
{
    if (g_figures.empty()) {
        benchrow::printMissing(row, "not measured");
        return;
    }
    std::string firsts;
    std::string afters;
    double highest = 0;
    bool complete = true;
    for (const auto& [script, each] : g_figures) {
        if (!each.first) {
            complete = false;
            continue;
        }
        std::vector<double> later;
        for (const auto& unfold : each.after)
            later.push_back(unfold.*figure);
        const double value = (*each.first).*figure;
        firsts += (firsts.empty() ? "" : " / ") + benchrow::figure(value, "", decimals);
        afters += (afters.empty() ? "" : " / ") + benchrow::figure(median(later), "", decimals);
        highest = std::max(highest, value);
    }
    if (!complete || firsts.empty()) {
        benchrow::printMissing(row, "not every script measured");
        return;
    }
    benchrow::print(row, "-", firsts + unit + " (after: " + afters + ")", aim > 0 ? benchrow::aim(aim, unit) : "-",
        aim > 0 ? benchrow::verdict(highest <= aim) : "-");
}

}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(kChildOption, 0) == 0)
            return unfoldInThisProcess(std::atoll(argument.c_str() + std::strlen(kChildOption)));
    }
    // The library's flags are taken and left: the repetitions here are the unfolds after the first.
    benchmark::Initialize(&argc, argv);
    BenchLoad load;
    if (load.threads() > 0)
        std::printf("(BENCH_LOAD: %d busy threads beside the benchmark)\n", load.threads());
    for (const auto script : {kChinese, kThai, kDigits, kLatin, kEmoji})
        unfoldInFreshProcess(script);
    std::printf("\n");
    constexpr const char* kFirst = "1 MB post unfolded in the feed, first in a fresh process (after: median of the next four)";
    printScriptsRow((std::string(kFirst) + " (Chinese / Thai / digits / English / emoji): tap to painted row").c_str(), &Unfold::unfoldMs,
        kUnfoldAimMs, " ms", 0);
    printScriptsRow((std::string(kFirst) + ": tap to the whole text in the row (its height settled)").c_str(), &Unfold::settledMs, 0, " ms", 0);
    printScriptsRow((std::string(kFirst) + ": longest turn of the loop").c_str(), &Unfold::longestTurnMs, kTurnAimMs, " ms", 0);
    printScriptsRow((std::string(kFirst) + ": main thread at rest, share of a core").c_str(), &Unfold::restPercent, kRestAimPercent, " %", 1);
    printScriptsRow((std::string(kFirst) + ": resident memory it adds, at rest").c_str(), &Unfold::residentGrowthMb, kMemoryAimMb, " MB", 1);
    printScriptsRow((std::string(kFirst) + ": resident memory it adds, at the peak").c_str(), &Unfold::peakGrowthMb, kMemoryAimMb, " MB", 1);
    benchmark::Shutdown();
    return 0;
}

// The class circle against hostile sizes. (1) A moment's text full of mobile numbers listed as the
// feed lists a record (numbers found, folded height, over the fold or not, folded text painted):
// 72 KB must stay under 20 ms, 1 MB under 300 ms, in Chinese, Thai, digits and punctuation or English
// alike; the first unfold, which lays out the whole text, has its own row, each in a fresh process
// that has only listed the post (a parent meets it with cold caches). (2) A feed of many moments with one server photo each: the list laid
// out and every photo's arrival handled until the main loop is idle; 10,000 moments under 2 s.
#include "classcircle/FirstViewController.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentCellParts.h"
#include "core/net/RequestEnvironment.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "core/store/StoreKeys.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/ImageContext.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/WebImageManager.h"

#include "bench/BenchRow.h"
#include "bench/FreshProcess.h"
#include "bench/LongTexts.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace platform;
using namespace vqbench;

struct Setting {
    Setting()
    {
        root = std::filesystem::temp_directory_path() / ("vq-bench-hostile-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        Sandbox::setRoot(root);
        RunLoop::main().bindToCurrentThread();
        // Nobody answers there: a photo the cache lacks fails at once and keeps its square.
        vq::RequestEnvironment::updateConfig(Json{{"env_configs", {{"zimg_download_endpoint", "http://127.0.0.1:9/zimg"}}}});
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(Json{{"access_token", "t"}, {"current_user_id", "10001"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        // Half the photos come from the memory cache, wider than high: their rows change height.
        ImageContext context({640, 480}, 1, true);
        context.fillRect({0, 0, 640, 480}, Color::rgb(0.3, 0.6, 0.8));
        const auto wide = context.image();
        for (int p = 0; p < 40; ++p)
            ui::WebImageManager::sharedManager().imageCache().storeImage(wide, {}, vq::fullPhotoAddress("photo-" + std::to_string(p)), false);
    }
    ~Setting() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

// A record listed with a text not laid out before (the layouts of earlier rounds are kept for
// reuse; the round number keeps each text new, across repetitions too).
void listLongText(vq::ClassNewsModel& record, const std::string& text)
{
    static int round = 0;
    record.content = "第" + std::to_string(++round) + "条 " + text;
    record.contentFoldHeight = record.calculateShuoshuoHeightWithWidth(0, false);
}

// What the feed pays to list the post: its folded height, whether it is over the fold, and its
// folded text painted as the row shows it.
void listAndPaint(vq::ClassNewsModel& record, const std::string& text)
{
    listLongText(record, text);
    auto textView = vq::ZKTextView::make();
    auto unfold = vq::cellTextButton(13);
    vq::layoutMomentText(*textView, *unfold, record, Screen::main().size().width, "全文");
    ImageContext context(textView->bounds().size, Screen::main().scale());
    textView->draw(context, textView->bounds());
    benchmark::DoNotOptimize(record.islessLimit);
}

// Each repetition starts with one untimed listing: the first meets cold caches and swung
// five-fold. (The library's own warm-up does not take a fixed iteration count.)
void BM_LongMomentText(benchmark::State& state)
{
    setting();
    vq::ClassNewsModel record;
    const std::string text = textOfBytes(static_cast<std::size_t>(state.range(0)), state.range(1));
    listAndPaint(record, text);
    for (auto _ : state)
        listAndPaint(record, text);
    if (record.islessLimit)
        state.SkipWithError("the text should be longer than the fold");
    state.counters["numbers"] = static_cast<double>(record.attributedDataZK.size());
}
BENCHMARK(BM_LongMomentText)
    ->ArgNames({"bytes", "script"})
    ->Args({72 * 1024, kChinese})
    ->Args({1024 * 1024, kChinese})
    ->Args({1024 * 1024, kThai})
    ->Args({1024 * 1024, kDigits})
    ->Args({1024 * 1024, kLatin})
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// What the parent's first unfold ("全文") of a listed post costs: the whole text laid out once, in
// a process that has only listed it, caches as cold as a parent meets them. Prints its time.
constexpr const char* kFirstUnfoldOption = "--first-unfold=";

int unfoldFirstTime(std::size_t bytes, std::int64_t script)
{
    setting();
    vq::ClassNewsModel record;
    listAndPaint(record, textOfBytes(bytes, script));
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(record.contentUnFoldHeight());
    std::printf("first unfold\t%.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

// Each size and script's first unfold, each in a fresh process; 0 when it did not print.
double firstUnfoldMs(std::size_t bytes, std::int64_t script)
{
    for (const auto& line : linesOfFreshRun(kFirstUnfoldOption + std::to_string(bytes) + "," + std::to_string(script))) {
        double milliseconds = 0;
        if (std::sscanf(line.c_str(), "first unfold\t%lf", &milliseconds) == 1)
            return milliseconds;
    }
    return 0;
}

// The feed opened on the cached moments, until the main loop has nothing left to do; false if it
// never went idle.
bool openFeedUntilIdle()
{
    ui::Application::sharedApplication().reset();
    auto window = ui::Window::make();
    auto feed = vq::FirstViewController::make();
    window->setRootViewController(feed);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    const bool idle = RunLoop::main().runUntilIdle(600);
    benchmark::DoNotOptimize(feed->cellList().size());
    window.reset();
    feed.reset();
    ui::Application::sharedApplication().reset();
    return idle;
}

// The feed opened on a cache of this many moments, until the main loop has nothing left to do.
void BM_ManyMomentsListed(benchmark::State& state)
{
    setting();
    const int count = static_cast<int>(state.range(0));
    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    store.deleteAllObjfromTable(vq::kTableClassNews);
    std::vector<vq::XGRKTBTool::Row> rows;
    for (int i = 0; i < count; ++i) {
        const std::string id = "m-" + std::to_string(i);
        const auto pos = std::to_string(1000000 + i);
        const Json moment{{"moment_id", id}, {"pos", pos}, {"label_type", "1"}, {"content", "今天的活动"},
            {"images", Json::array({"photo-" + std::to_string(i % 80)})}, {"creator_display_name", "张老师"},
            {"creator_role", "3"}, {"created_at", "1765000000000"}};
        rows.push_back({id, moment, std::string("0"), pos, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    }
    store.insertRows(rows, 0, std::string(vq::kTableClassNews));
    // Once untimed first: the first opening meets cold caches.
    if (!openFeedUntilIdle())
        state.SkipWithError("the main loop never went idle");
    for (auto _ : state) {
        if (!openFeedUntilIdle())
            state.SkipWithError("the main loop never went idle");
    }
}
BENCHMARK(BM_ManyMomentsListed)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The named runs' times as one cell ("7.8 / 81 ms"), judged against one aim each (0: none).
void printRow(const RatioReporter& reporter, const std::string& measures, const std::vector<std::string>& names,
              const std::vector<double>& aims, const char* aimText)
{
    std::string figures;
    bool met = true;
    bool judged = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double time = reporter.time(names[i]);
        if (time <= 0)
            return benchrow::printMissing(measures, "not measured");
        figures += (figures.empty() ? "" : " / ") + benchrow::figure(time, "", time < 100 ? 1 : 0);
        if (aims[i] > 0) {
            judged = true;
            met = met && time <= aims[i];
        }
    }
    benchrow::print(measures, "-", figures + " ms", aimText, judged ? benchrow::verdict(met) : "-");
}

// Each first unfold's time as one cell, in a fresh process each; no aim.
void printFirstUnfolds(const std::string& measures, const std::vector<std::pair<std::size_t, std::int64_t>>& texts)
{
    std::string figures;
    for (const auto& [bytes, script] : texts) {
        const double time = firstUnfoldMs(bytes, script);
        if (time <= 0)
            return benchrow::printMissing(measures, "not measured");
        std::printf("%-28s %zu bytes, script %lld: %.1f ms\n", "first unfold", bytes, static_cast<long long>(script), time);
        figures += (figures.empty() ? "" : " / ") + benchrow::figure(time, "", time < 100 ? 1 : 0);
    }
    benchrow::print(measures, "-", figures + " ms", "-", "-");
}

}

// Through the reporter, so BENCH_LOAD's busy threads run beside these figures as beside the others.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::size_t bytes = 0;
        long long script = 0;
        if (std::sscanf(argv[i], "--first-unfold=%zu,%lld", &bytes, &script) == 2)
            return unfoldFirstTime(bytes, script);
    }
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("\n");
    const auto listed = [](const char* bytes, int script) {
        return std::string("BM_LongMomentText/bytes:") + bytes + "/script:" + std::to_string(script);
    };
    printRow(reporter, "long post listed, 72 KB / 1 MB",
        {listed("73728", kChinese), listed("1048576", kChinese)}, {20, 300}, "20 ms / 300 ms");
    printRow(reporter, "long post listed, 1 MB Thai / digits and punctuation / English",
        {listed("1048576", kThai), listed("1048576", kDigits), listed("1048576", kLatin)}, {300, 300, 300}, "300 ms");
    printFirstUnfolds("long post unfolded the first time, in a fresh process, 72 KB / 1 MB", {{72 * 1024, kChinese}, {1024 * 1024, kChinese}});
    printFirstUnfolds("long post unfolded the first time, in a fresh process, 1 MB Thai / digits and punctuation / English",
        {{1024 * 1024, kThai}, {1024 * 1024, kDigits}, {1024 * 1024, kLatin}});
    printRow(reporter, "feed opened on 2,000 / 10,000 cached moments",
        {"BM_ManyMomentsListed/2000", "BM_ManyMomentsListed/10000"}, {0, 2000}, "10,000 under 2 s");
    return 0;
}

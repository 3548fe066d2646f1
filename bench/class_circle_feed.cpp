// The class-circle feed. (1) A pull-down of 20 new moments: decode the reply, merge it into a
// 200-record list, write the first 20 back to the cache and compute every row height, against
// decoding the same JSON with nlohmann alone (the floor); the merge and write-back alone must stay
// under 5 ms. (2) Scrolling: laying out and painting the visible rows of a 200-moment feed at a new
// offset (reused cells, rich text, photo grids from the image cache), against painting the same
// rows directly with Cairo and Pango (the floor, painting the layouts it kept; aim at most 2x),
// the two run in turn, and the resident memory over
// 1,000 scrolls, which must not grow with them.
#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/FeedRowHeight.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentLayout.h"
#include "core/net/RequestEnvironment.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/json/JsonMapper.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/WebImageManager.h"

#include "bench/FeedFixture.h"
#include "bench/RatioReporter.h"
#include "bench/ResidentMemory.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

using namespace platform;
using namespace feedbench;
using vqbench::residentKb;

constexpr int kNew = 20;

std::string replyText()
{
    Json add = Json::array();
    for (int i = 0; i < kNew; ++i)
        add.push_back(momentJson(kHeld + i));
    return Json{{"return_code", "0"}, {"error_code", ""}, {"error_msg", ""}, {"des_expired", "0"},
        {"moments", {{"add", add}, {"update", Json::array()}, {"del", Json::array()}}}}.dump();
}

void BM_PullDownFloor(benchmark::State& state)
{
    const std::string text = replyText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
}

void BM_PullDown(benchmark::State& state)
{
    auto& s = setting();
    const std::string text = replyText();
    for (auto _ : state) {
        const auto parsed = platform::ParsedJson::parse(text);
        const auto reply = platform::json::mapObject<vq::GetClassNewsListModel>(parsed.at("moments"));
        auto merged = vq::ClassNewsBusiness::updateClassNewsList(s.held, reply);
        double total = 0;
        for (std::size_t i = 0; i < reply.add.size(); ++i)
            vq::prepareMomentLayout(merged[i], {});
        for (const auto& record : merged)
            total += vq::feedRowHeight(*record, kWidth);
        benchmark::DoNotOptimize(total);
    }
}

void BM_MergeAndWriteBack(benchmark::State& state)
{
    auto& s = setting();
    const auto parsed = platform::ParsedJson::parse(replyText());
    const auto reply = platform::json::mapObject<vq::GetClassNewsListModel>(parsed.at("moments"));
    for (auto _ : state)
        benchmark::DoNotOptimize(vq::ClassNewsBusiness::updateClassNewsList(s.held, reply));
}

std::shared_ptr<ui::TableView> feedTable(const std::shared_ptr<Feed>& feed)
{
    auto table = ui::TableView::make({0, 0, kWidth, kHeight}, ui::TableView::Style::Grouped);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->registerCell("cell", [](const std::string&) { return vq::ClassNewsTableViewCell::initWithNibname("cell"); });
    table->setDataSource(feed);
    table->setDelegate(feed);
    table->reloadData();
    table->layoutIfNeeded();
    return table;
}

// The held feed in a table, scrolled a frame at a time into a canvas that lives as long as the
// scrolling, as the desktop window paints: a frame buffer allocated per frame would measure the
// allocator's page faults, not the painting.
class ScrollingFeed {
public:
    ScrollingFeed()
        : m_feed(std::make_shared<Feed>(setting().held))
        , m_table(feedTable(m_feed))
        , m_canvas({kWidth, kHeight}, kScale, true)
    {
    }

    void scroll()
    {
        m_offset = std::fmod(m_offset + 1500, 20000);
        m_table->setContentOffset({0, m_offset});
        m_table->layoutIfNeeded();
        m_canvas.fillRect({0, 0, kWidth, kHeight}, Color::white());
        ViewRenderer::paint(m_canvas, *m_table);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(cairo_get_target(m_canvas.cairo())));
        // Between frames the client's loop delivers what arrived (image lookups, failed loads);
        // without this turn those replies would pile up in the queue and read as a leak.
        RunLoop::main().pump();
    }

private:
    std::shared_ptr<Feed> m_feed;
    std::shared_ptr<ui::TableView> m_table;
    ImageContext m_canvas;
    double m_offset = 0;
};

void BM_ScrollFeed(benchmark::State& state)
{
    ScrollingFeed feed;
    for (auto _ : state)
        feed.scroll();
}

// Many scrolls: the resident memory after the first 100 (caches filled), what the scrolls up to
// the 1,000th add to it, and what every further 1,000 add on average; both must stay near zero.
void BM_ScrollFeedMemory(benchmark::State& state)
{
    ScrollingFeed feed;
    double settled = 0;
    double atThousand = 0;
    std::int64_t scrolls = 0;
    for (auto _ : state) {
        feed.scroll();
        ++scrolls;
        if (scrolls == 100)
            settled = residentKb();
        if (scrolls == 1000)
            atThousand = residentKb();
    }
    state.counters["rss_kb"] = residentKb();
    state.counters["growth_kb"] = atThousand - settled;
    if (scrolls > 1000)
        state.counters["growth_per_1000_after_kb"] = (residentKb() - atThousand) * 1000.0 / static_cast<double>(scrolls - 1000);
}

// A text laid out once and kept, as a careful Cairo program keeps its layouts (and as the table's
// floor does): the floor paints kept layouts, the client its cached ones.
PangoLayout* keptLayout(const std::string& text, const Font& font, double width)
{
    static std::map<std::tuple<std::string, double, bool, double>, PangoLayout*> layouts;
    auto& layout = layouts[{text, font.pointSize(), font.isBold(), width}];
    if (!layout) {
        layout = pango_layout_new(TextLayout::context());
        PangoFontDescription* desc = TextLayout::describe(font);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        pango_layout_set_text(layout, text.c_str(), -1);
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
    }
    return layout;
}

void showText(cairo_t* cr, const std::string& text, const Font& font, Color color, Rect rect)
{
    PangoLayout* layout = keptLayout(text, font, rect.width());
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cr, rect.x(), rect.y());
    pango_cairo_show_layout(cr, layout);
}

void fill(cairo_t* cr, Rect r, Color c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr);
}

// The floor: the visible rows' backgrounds, avatar circles, names, times, texts, photo grids and
// names lines painted straight onto a Cairo surface.
void BM_ScrollFeedFloor(benchmark::State& state)
{
    auto& s = setting();
    const double side = vq::ClassNewsModel::gridSide();
    double offset = 0;
    ImageContext context({kWidth, kHeight}, kScale, true);
    cairo_t* cr = context.cairo();
    for (auto _ : state) {
        offset = std::fmod(offset + 1500, 20000);
        fill(cr, {0, 0, kWidth, kHeight}, Color::hex("#F2F2F2"));
        double y = 0;
        for (const auto& record : s.held) {
            const double h = vq::feedRowHeight(*record, kWidth);
            if (y + h < offset) {
                y += h + 10.1;
                continue;
            }
            if (y > offset + kHeight)
                break;
            cairo_save(cr);
            cairo_translate(cr, 0, y - offset);
            fill(cr, {0, 0, kWidth, h}, Color::white());
            cairo_arc(cr, 36, 36, 24, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.95, 0.6, 0.7);
            cairo_fill(cr);
            showText(cr, "老师", Font::systemFont(15), Color::white(), {20, 26, 40, 20});
            showText(cr, record->creator_display_name.value_or(""), Font::systemFont(16), Color::black(), {72, 16, 100, 20});
            showText(cr, "2025年12月6日", Font::systemFont(11), Color::gray(0.67), {72, 40, 90, 15});
            showText(cr, "精彩瞬间", Font::systemFont(14), Color::hex("#f0a088"), {kWidth - 86, 20, 74, 17});
            showText(cr, record->completionShuoshuo, Font::systemFont(15), Color::black(), {72, 70, kWidth - 81, record->contentFoldHeight});
            const double top = 70 + record->contentFoldHeight + 10;
            for (std::size_t i = 0; i < record->images.size(); ++i) {
                cairo_save(cr);
                cairo_translate(cr, 72 + static_cast<double>(i % 3) * (side + 6), top + static_cast<double>(i / 3) * (side + 6));
                cairo_scale(cr, side / s.photo->pixelWidth(), side / s.photo->pixelHeight());
                cairo_set_source_surface(cr, s.photo->surface(), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
            if (!record->thumbups.empty())
                showText(cr, record->thumbupNames(), Font::systemFont(15), Color::black(), {72, h - 30, kWidth - 81, 20});
            cairo_restore(cr);
            y += h + 10.1;
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(cairo_get_target(cr)));
    }
}

}

BENCHMARK(BM_PullDownFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PullDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeAndWriteBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFeedFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFeed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFeedMemory)->Unit(benchmark::kMillisecond)->Iterations(1000)->Repetitions(1);
BENCHMARK(BM_ScrollFeedMemory)->Unit(benchmark::kMillisecond)->Iterations(6000)->Repetitions(1);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    // Each ratio from runs of the two in turn: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        reporter.printPaired("feed pull-down / nlohmann decode", "BM_PullDown", "BM_PullDownFloor", "vs decoding with nlohmann alone", 0);
        reporter.printPaired("feed scroll repaint / direct Cairo", "BM_ScrollFeed", "BM_ScrollFeedFloor", "vs painting with Cairo/Pango directly", 2.0);
    });
    const double merge = reporter.time("BM_MergeAndWriteBack");
    if (merge > 0)
        std::printf("%-28s %.2f ms (aim under 5 ms) %s\n", "BM_MergeAndWriteBack", merge, merge < 5 ? "ok" : "OVER");
    if (merge > 0)
        benchrow::printJudged("class-circle merge and write-back, 20 into 200", "-", merge, 5, " ms");
    else
        benchrow::printMissing("class-circle merge and write-back, 20 into 200", "not measured");
    // Resident memory must not grow with scrolls once the caches are filled.
    constexpr double kGrowthAimKb = 512;
    const double growth = reporter.counter("BM_ScrollFeedMemory/iterations:1000/repeats:1", "growth_kb");
    const double perThousand = reporter.counter("BM_ScrollFeedMemory/iterations:6000/repeats:1", "growth_per_1000_after_kb");
    const double resident = reporter.counter("BM_ScrollFeedMemory/iterations:1000/repeats:1", "rss_kb");
    if (resident <= 0) {
        benchrow::printMissing("feed scrolls: memory growth, scroll 100 to 1,000 / per 1,000 to 6,000", "not measured");
        return 0;
    }
    benchrow::print("feed scrolls: memory growth, scroll 100 to 1,000 / per 1,000 to 6,000", benchrow::figure(resident / 1024, " MB resident", 1),
        benchrow::figure(growth, " kB", 0) + " / " + benchrow::figure(perThousand, " kB", 0), benchrow::aim(kGrowthAimKb, " kB"),
        benchrow::verdict(growth <= kGrowthAimKb && perThousand <= kGrowthAimKb));
    return 0;
}

// Measuring the height of 1,000 typical class-circle posts (Chinese text, two emotion codes, one
// mobile number) through ZKTextView as the feed does (make a view of the row's width, set the
// two texts, read the line count, fold, read the height), against laying out the same plain texts
// with Pango directly and reading their line counts (the floor). Prints the ratio (aim: at most 1.5x)
// from samples of the two taken in turn.
#include "platform/graphics/TextLayout.h"
#include "kit/RegularExpressionManager.h"
#include "kit/ZKTextView.h"

#include "bench/PairedRatio.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pango/pango.h>

#include <string>
#include <vector>

namespace {

constexpr int kPosts = 1000;
constexpr double kWidth = 375 - 81;

struct Post {
    std::string content;
    std::string shown;
};

const std::vector<Post>& posts()
{
    static const std::vector<Post> list = [] {
        static const char* openings[] = {"今天的户外活动很成功", "本周的主题是认识春天", "小朋友们在美工区做了手工",
            "下午我们一起去参观了消防站", "明天请给孩子带一件外套"};
        static const char* middles[] = {"孩子们在草地上做游戏、放风筝，每个人都玩得很开心",
            "大家认真地观察了小花小草，还画下了自己喜欢的植物", "请家长回家后和孩子聊一聊今天的收获，鼓励孩子表达",
            "有问题的家长可以随时联系班主任，我们会及时回复"};
        std::vector<Post> built;
        for (int i = 0; i < kPosts; ++i) {
            std::string content = std::string(openings[i % 5]) + "[em:" + std::to_string(1 + i % 40) + ":]，"
                + middles[i % 4] + "。联系电话139" + std::to_string(10000000 + i * 7919 % 89999999) + "[em:"
                + std::to_string(1 + (i * 7) % 40) + ":]第" + std::to_string(i + 1) + "条";
            const auto codes = vq::ILRegularExpressionManager::itemIndexesWithPattern(R"(\[em:(\d+):\])", content);
            std::string shown = vq::replaceCharactersAtIndexes(content, *codes, " ");
            built.push_back({std::move(content), std::move(shown)});
        }
        return built;
    }();
    return list;
}

// One sample: every post's height as the feed measures it.
void zkTextViewHeights()
{
    double total = 0;
    for (const auto& post : posts()) {
        auto view = vq::ZKTextView::make({0, 0, kWidth, 0});
        view->setOldString(post.content, post.shown);
        total += view->getTextLines();
        view->setIsFold(true);
        total += view->getTextHeight();
    }
    benchmark::DoNotOptimize(total);
}

const PangoFontDescription* postFont()
{
    static PangoFontDescription* font = [] {
        PangoFontDescription* description = pango_font_description_new();
        // The post text's family with the system's after it, as the client names it.
        pango_font_description_set_family(description, "Helvetica,Noto Sans CJK SC");
        pango_font_description_set_absolute_size(description, 15 * PANGO_SCALE);
        return description;
    }();
    return font;
}

// One sample of the floor: every post's plain text laid out by Pango directly.
void pangoDirectHeights()
{
    double total = 0;
    for (const auto& post : posts()) {
        PangoLayout* layout = pango_layout_new(platform::TextLayout::context());
        pango_layout_set_font_description(layout, postFont());
        pango_layout_set_text(layout, post.shown.data(), static_cast<int>(post.shown.size()));
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
        const int lines = pango_layout_get_line_count(layout);
        total += lines + 21.0 * std::min(lines, 4);
        g_object_unref(layout);
    }
    benchmark::DoNotOptimize(total);
}

void BM_ZKTextViewHeights(benchmark::State& state)
{
    for (auto _ : state)
        zkTextViewHeights();
}

void BM_PangoDirectHeights(benchmark::State& state)
{
    for (auto _ : state)
        pangoDirectHeights();
}

BENCHMARK(BM_ZKTextViewHeights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PangoDirectHeights)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        if (reporter.ratio("BM_ZKTextViewHeights", "BM_PangoDirectHeights") <= 0)
            return;
        constexpr int kPairs = 31;
        PairedRatio::print("1,000 post heights / Pango", "BM_ZKTextViewHeights", PairedRatio::measure(zkTextViewHeights, pangoDirectHeights, kPairs),
            "Pango directly, 1,000 post heights", 1.5);
    });
    return 0;
}

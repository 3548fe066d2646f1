// Opening a contact-book record with many comments: the record row in a screen-sized list, laid
// out and painted once, as the contact book shows it. Each run writes fresh comment texts, so
// every comment is measured again. Prints the time against a record of ten comments (the floor)
// and, as counters, the comment cells alive and the process's resident memory afterwards: both
// stay flat however many comments the record has.
#include "contacts/contactbook/HomeContactTagTableViewCell.h"
#include "contacts/contactbook/ZQCommentTableViewCell.h"
#include "platform/graphics/ImageContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/TableView.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace platform;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr const char* kRecordCell = "HomeContactTagTableViewCell";

class OneRecord : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit OneRecord(vq::HomeContact record)
        : m_record(std::move(record))
    {
    }

    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath) override
    {
        auto cell = std::dynamic_pointer_cast<vq::HomeContactTagTableViewCell>(table.dequeueReusableCell(kRecordCell));
        if (!cell)
            cell = vq::HomeContactTagTableViewCell::initWithNibname(kRecordCell);
        cell->setHomeContact(m_record);
        return cell;
    }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override
    {
        return vq::HomeContactTagTableViewCell::calculateCellHeight(m_record);
    }

private:
    vq::HomeContact m_record;
};

vq::HomeContact recordWithComments(int count, long run)
{
    vq::HomeContact record;
    record._id = "r1";
    record.behaviour_type = "1";
    record.user_display_name = "王老师";
    record.created_time = "16:20:00";
    record.content = "今天主动帮助小朋友收拾积木，动手能力很强。";
    record.comments.emplace();
    for (int n = 0; n < count; ++n) {
        vq::HomeContactTagCommentModel comment;
        comment.comment_id = std::to_string(n);
        comment.content = "第" + std::to_string(run) + "-" + std::to_string(n) + "条评论：孩子回家也说起了今天的积木，谢谢老师。";
        comment.creator_display_name = n % 2 ? "李小明妈妈" : "王老师";
        comment.created_at = "1765000000000";
        record.comments->push_back(std::move(comment));
    }
    return record;
}

int countCommentCells(const std::shared_ptr<ui::View>& view)
{
    int count = std::dynamic_pointer_cast<vq::ZQCommentTableViewCell>(view) ? 1 : 0;
    for (const auto& child : view->subviews())
        count += countCommentCells(child);
    return count;
}

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_OpenRecord(benchmark::State& state)
{
    long run = 0;
    int cells = 0;
    for (auto _ : state) {
        auto rows = std::make_shared<OneRecord>(recordWithComments(int(state.range(0)), ++run));
        auto table = ui::TableView::make({0, 0, kWidth, kHeight});
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        table->layoutIfNeeded();
        ImageContext context(table->bounds().size, 2);
        ViewRenderer::paint(context, *table);
        benchmark::DoNotOptimize(context.cairo());
        cells = countCommentCells(table);
    }
    state.counters["comment_cells"] = cells;
    state.counters["resident_MB"] = residentMegabytes();
}

// Warmed up first: the first records open with cold font and glyph caches.
BENCHMARK(BM_OpenRecord)->Arg(10)->Arg(100)->Arg(400)->Arg(1600)->Arg(3000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    for (const char* size : {"100", "400", "1600", "3000"})
        reporter.printRatio("", std::string("BM_OpenRecord/") + size, "BM_OpenRecord/10", "against ten comments", 0);
    const double open3000 = reporter.time("BM_OpenRecord/3000");
    if (open3000 > 0)
        std::printf("%-28s %.1f ms (aim < 300 ms) %s\n", "3000 comments open", open3000, open3000 < 300 ? "ok" : "OVER");
    benchrow::printJudged("contact-book record with 3,000 comments opened", reporter.timeText("BM_OpenRecord/10") + " (10)", open3000,
        300, " ms", 1);
    return 0;
}

// Laying out and painting a table of 20 rows (avatar, name, time, two-line message, separator)
// through the view tree (reloadData, layout, paint), against laying out and painting the same
// rectangles, texts and images directly with Cairo and Pango (the floor); then repainting what is
// laid out, the floor painting the layouts it kept. Into memory: no PNG encoding, which would
// dominate both. Prints the ratios (aim: at most 2x).
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include "bench/PairedRatio.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int kRows = 20;
constexpr double kWidth = 375;
constexpr double kRowHeight = 76;
constexpr double kScale = 2;


struct RowData {
    std::string name;
    std::string time;
    std::string message;
};

RowData rowData(int i)
{
    static const char* names[] = {"王老师", "李明妈妈", "张小雨爸爸", "幼儿园通知", "Class 3 Teacher"};
    return {names[i % 5], std::to_string(8 + i % 12) + ":" + std::to_string(10 + i * 2 % 50),
        "今天的户外活动很成功，孩子们在草地上做游戏、放风筝，回家后请家长和孩子聊一聊今天的收获。第" + std::to_string(i + 1) + "条"};
}

std::shared_ptr<const Image> avatar()
{
    // A decoded photo-like JPEG, larger than it is shown, as avatars arrive from the server.
    ImageContext ctx({48, 48}, 2, true);
    for (int i = 0; i < 12; ++i)
        ctx.fillRect({i * 4.0, 0, 4, 48}, Color::rgb(i / 12.0, 0.6, 1 - i / 12.0));
    static const auto image = Image::decode(ctx.image()->jpegData(0.8), 2);
    return image;
}

const Rect kAvatar{12, 12, 40, 40};
const Color kSeparator = Color::hex("#E5E5E5");
const Color kGrey = Color::hex("#999999");

// One row: a cell whose content view holds an avatar, a name, a time and a message.
class RowCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "RowCell";

    RowCell()
        : TableViewCell(Style::Default, kIdentifier)
    {
        m_avatar->setImage(avatar());
        m_avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
        m_avatar->setCornerRadius(20);
        m_avatar->setClipsToBounds(true);
        m_name->setFont(Font::boldSystemFont(16));
        m_time->setFont(Font::systemFont(12));
        m_time->setTextColor(kGrey);
        m_time->setTextAlignment(TextAlignment::Right);
        m_message->setFont(Font::systemFont(13));
        m_message->setTextColor(kGrey);
        m_message->setNumberOfLines(2);
        for (auto view : std::initializer_list<std::shared_ptr<View>>{m_avatar, m_name, m_time, m_message})
            contentView()->addSubview(view);
    }

    void configure(const RowData& data)
    {
        m_name->setText(data.name);
        m_time->setText(data.time);
        m_message->setText(data.message);
        setNeedsLayout();
    }

    void layoutSubviews() override
    {
        TableViewCell::layoutSubviews();
        const double w = contentView()->bounds().width();
        m_avatar->setFrame(kAvatar);
        const Size time = m_time->sizeThatFits({w, 20});
        m_time->setFrame({w - 12 - time.width, 12, time.width, 20});
        m_name->setFrame({64, 12, w - 64 - 12 - time.width - 8, 20});
        m_message->setFrame({64, 34, w - 64 - 12, m_message->sizeThatFits({w - 64 - 12, 40}).height});
    }

private:
    std::shared_ptr<ui::ImageView> m_avatar = ui::ImageView::make(Rect{});
    std::shared_ptr<ui::Label> m_name = ui::Label::make();
    std::shared_ptr<ui::Label> m_time = ui::Label::make();
    std::shared_ptr<ui::Label> m_message = ui::Label::make();
};

class Rows : public ui::TableViewDataSource {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override
    {
        auto cell = std::static_pointer_cast<RowCell>(table.dequeueReusableCell(RowCell::kIdentifier));
        cell->configure(rowData(path.row));
        return cell;
    }
};

// A table tall enough to show all 20 rows, so every row is laid out and painted.
std::shared_ptr<ui::TableView> makeScreen(const std::shared_ptr<Rows>& rows)
{
    auto table = ui::TableView::make({0, 0, kWidth, kRows * kRowHeight});
    table->setBackgroundColor(Color::hex("#F2F2F2"));
    table->setRowHeight(kRowHeight);
    table->setSeparatorColor(kSeparator);
    table->setSeparatorInset({0, 64, 0, 0});
    table->registerCell(RowCell::kIdentifier, [](const std::string&) { return std::make_shared<RowCell>(); });
    table->setDataSource(rows);
    table->reloadData();
    table->layoutIfNeeded();
    return table;
}

// Each pass lays the rows out afresh (reloadData) and paints them.
void BM_ViewTree(benchmark::State& state)
{
    auto rows = std::make_shared<Rows>();
    auto screen = makeScreen(rows);
    for (auto _ : state) {
        screen->reloadData();
        screen->layoutIfNeeded();
        ImageContext context(screen->bounds().size, kScale);
        ViewRenderer::paint(context, *screen);
        benchmark::DoNotOptimize(context.cairo());
    }
}

// The floor: the same pixels painted straight onto a Cairo surface, each text laid out once into
// a layout that is kept and painted, as a careful Cairo program would.
class TextBox {
public:
    TextBox(const std::string& text, const Font& font, Color color, Rect rect, int lines, PangoAlignment alignment)
        : m_layout(pango_layout_new(TextLayout::context()))
        , m_color(color)
    {
        PangoFontDescription* desc = TextLayout::describe(font);
        pango_layout_set_font_description(m_layout, desc);
        pango_font_description_free(desc);
        pango_layout_set_text(m_layout, text.c_str(), -1);
        pango_layout_set_width(m_layout, static_cast<int>(rect.width() * PANGO_SCALE));
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(m_layout, -lines);
        pango_layout_set_alignment(m_layout, alignment);
        PangoRectangle logical;
        pango_layout_get_extents(m_layout, nullptr, &logical);
        m_x = rect.x();
        m_y = rect.y() + (rect.height() - double(logical.height) / PANGO_SCALE) / 2;
    }
    ~TextBox() { g_object_unref(m_layout); }
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    void paint(cairo_t* cr) const
    {
        cairo_set_source_rgba(cr, m_color.red, m_color.green, m_color.blue, m_color.alpha);
        cairo_move_to(cr, m_x, m_y);
        pango_cairo_show_layout(cr, m_layout);
    }

private:
    PangoLayout* m_layout;
    Color m_color;
    double m_x = 0;
    double m_y = 0;
};

// A row's three texts, laid out.
struct RowLayouts {
    explicit RowLayouts(const RowData& data)
        : time(data.time, Font::systemFont(12), kGrey, {kWidth - 12 - 40, 12, 40, 20}, 1, PANGO_ALIGN_RIGHT)
        , name(data.name, Font::boldSystemFont(16), Color::black(), {64, 12, kWidth - 64 - 60, 20}, 1, PANGO_ALIGN_LEFT)
        , message(data.message, Font::systemFont(13), kGrey, {64, 34, kWidth - 64 - 12, 38}, 2, PANGO_ALIGN_LEFT)
    {
    }
    TextBox time;
    TextBox name;
    TextBox message;
};

std::vector<std::unique_ptr<RowLayouts>> layOut()
{
    std::vector<std::unique_ptr<RowLayouts>> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(std::make_unique<RowLayouts>(rowData(i)));
    return rows;
}

void fill(cairo_t* cr, Rect r, Color c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr);
}

void paintDirect(cairo_t* cr, const Image& image, const std::vector<std::unique_ptr<RowLayouts>>& rows)
{
    fill(cr, {0, 0, kWidth, kRows * kRowHeight}, Color::hex("#F2F2F2"));
    for (int i = 0; i < kRows; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 0, i * kRowHeight);
        fill(cr, {0, 0, kWidth, kRowHeight}, Color::white());

        cairo_save(cr);
        cairo_arc(cr, kAvatar.midX(), kAvatar.midY(), 20, 0, 2 * M_PI);
        cairo_clip(cr);
        cairo_translate(cr, kAvatar.x(), kAvatar.y());
        cairo_scale(cr, kAvatar.width() / image.pixelWidth(), kAvatar.height() / image.pixelHeight());
        cairo_set_source_surface(cr, image.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);

        const auto& row = *rows[static_cast<std::size_t>(i)];
        row.time.paint(cr);
        row.name.paint(cr);
        row.message.paint(cr);
        fill(cr, {64, kRowHeight - 0.5, kWidth - 64, 0.5}, kSeparator);
        cairo_restore(cr);
    }
}

cairo_t* makeSurface()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kRows * kRowHeight * kScale));
    cairo_surface_set_device_scale(surface, kScale, kScale);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);
    return cr;
}

// Each pass lays the texts out afresh and paints them.
void BM_CairoDirect(benchmark::State& state)
{
    const auto image = avatar();
    for (auto _ : state) {
        cairo_t* cr = makeSurface();
        paintDirect(cr, *image, layOut());
        benchmark::DoNotOptimize(cr);
        cairo_destroy(cr);
    }
}

// The same two repainting what is already laid out.
void BM_ViewTreePaintOnly(benchmark::State& state)
{
    auto rows = std::make_shared<Rows>();
    auto screen = makeScreen(rows);
    for (auto _ : state) {
        ImageContext context(screen->bounds().size, kScale);
        ViewRenderer::paint(context, *screen);
        benchmark::DoNotOptimize(context.cairo());
    }
}

void BM_CairoDirectPaintOnly(benchmark::State& state)
{
    const auto image = avatar();
    const auto rows = layOut();
    for (auto _ : state) {
        cairo_t* cr = makeSurface();
        paintDirect(cr, *image, rows);
        benchmark::DoNotOptimize(cr);
        cairo_destroy(cr);
    }
}

// Each side's pass for the samples in turn, five passes a sample: a single pass is shorter than
// the turns a busy machine hands out.
struct Sides {
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<ui::TableView> screen = makeScreen(rows);
    std::shared_ptr<const Image> image = avatar();
    std::vector<std::unique_ptr<RowLayouts>> kept = layOut();
};

template <typename Pass>
std::function<void()> fivePasses(Pass pass)
{
    return [pass] {
        for (int i = 0; i < 5; ++i)
            pass();
    };
}

void compareInTurn()
{
    Sides sides;
    auto viewTree = [&sides](bool layOutAgain) {
        if (layOutAgain) {
            sides.screen->reloadData();
            sides.screen->layoutIfNeeded();
        }
        ImageContext context(sides.screen->bounds().size, kScale);
        ViewRenderer::paint(context, *sides.screen);
        benchmark::DoNotOptimize(context.cairo());
    };
    auto direct = [&sides](bool layOutAgain) {
        cairo_t* cr = makeSurface();
        if (layOutAgain)
            paintDirect(cr, *sides.image, layOut());
        else
            paintDirect(cr, *sides.image, sides.kept);
        benchmark::DoNotOptimize(cr);
        cairo_destroy(cr);
    };
    constexpr int kPairs = 101;
    PairedRatio::print("table of 20 rows, layout and paint / direct Cairo", "BM_ViewTree",
        PairedRatio::measure(fivePasses([&] { viewTree(true); }), fivePasses([&] { direct(true); }), kPairs),
        "direct Cairo, five passes in turn", 2);
    PairedRatio::print("table of 20 rows, paint / direct Cairo", "BM_ViewTreePaintOnly",
        PairedRatio::measure(fivePasses([&] { viewTree(false); }), fivePasses([&] { direct(false); }), kPairs),
        "direct Cairo, five passes in turn", 2);
}

BENCHMARK(BM_ViewTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewTreePaintOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoDirectPaintOnly)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    // The rows from samples in turn: load from the rest of the machine falls on both sides.
    reporter.runBenchmarks(&argc, argv, compareInTurn);

    std::printf("\n");
    reporter.printRatio("", "BM_ViewTree", "BM_CairoDirect", "direct Cairo, table of 20 rows", 2);
    reporter.printRatio("", "BM_ViewTreePaintOnly", "BM_CairoDirectPaintOnly", "direct Cairo, table of 20 rows", 2);
    return 0;
}

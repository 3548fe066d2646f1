/*
 * Walks a small two-screen app the way a user would, and checks that it is really painted. A table
 * of names pushes a detail screen for the tapped row, whose button presents an alert, and one of
 * the alert's answers changes a label on the detail screen. The tester finds things by the text
 * they show, so after each tap the test pumps the loop until idle before it looks for the next
 * text. The second test saves the list as a PNG and searches it for dark pixels.
 */
#include "platform/graphics/Image.h"
#include "platform/graphics/Screen.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewController.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using namespace platform::ui;
using platform::testing::ScreenTester;

namespace {

class DetailScreen : public ViewController {
public:
    // The name is fixed when the screen is made and is used later, when the view loads and when
    // the alert is built.
    explicit DetailScreen(std::string name) : m_name(std::move(name)) {}
    std::string className() const override { return "DetailScreen"; }

    void viewDidLoad() override
    {
        setTitle(m_name);
        view()->setBackgroundColor(Color::white());
        m_status = Label::make("详情：" + m_name, Font::systemFont(17));
        m_status->setFrame({20, 100, 335, 30});
        view()->addSubview(m_status);
        auto hello = Button::make({20, 160, 335, 44});
        hello->setTitle("打个招呼");
        hello->setTitleColor(Color::rgb(0.2, 0.4, 0.9));
        hello->addTarget(Control::TouchUpInside, [this](Control&) { greet(); });
        view()->addSubview(hello);
    }

private:
    void greet()
    {
        auto alert = AlertController::make("你好", m_name);
        alert->addAction(AlertAction::make("好的", AlertAction::Style::Cancel));
        // Only this answer has a handler. It changes the label made in viewDidLoad, so the test
        // can tell from the screen behind the alert which button was pressed.
        alert->addAction(AlertAction::make("再见", AlertAction::Style::Default, [this](AlertAction&) { m_status->setText("再见了"); }));
        present(alert, true);
    }

    std::string m_name;
    std::shared_ptr<Label> m_status;
};

class ListScreen : public TableViewController {
public:
    std::string className() const override { return "ListScreen"; }
    void viewDidLoad() override { setTitle("小朋友"); }

    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(names.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        // A reused cell may still show another row, so the texts and the accessory are set below
        // whether the cell is new or not.
        auto cell = table.dequeueReusableCell("name");
        if (!cell)
            cell = TableViewCell::make(TableViewCell::Style::Subtitle, "name");
        cell->textLabel()->setText(names[static_cast<std::size_t>(path.row)]);
        // Rows count from 0 and people from 1, so row 0 reads "第1位" and row 19 "第20位".
        cell->detailTextLabel()->setText("第" + std::to_string(path.row + 1) + "位");
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    // Twenty rows of 60 points make 1200, more than the screen's height of 667, so the last row
    // starts out of sight. The first test relies on that.
    double heightForRowAtIndexPath(TableView&, IndexPath) override { return 60; }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override
    {
        navigationController()->pushViewController(std::make_shared<DetailScreen>(names[static_cast<std::size_t>(path.row)]), true);
    }

    // The tests use the order: the first name is the one looked for in the picture, and the last
    // one, at row 19, is reached only by scrolling.
    std::vector<std::string> names{"王小明", "李小红", "张伟", "刘洋", "陈静", "杨磊", "赵敏", "黄鹏", "周杰", "吴昊",
                                   "徐丽", "孙强", "胡军", "朱琳", "高峰", "林涛", "何芳", "郭勇", "马超", "罗娜"};
};

using DemoScreen = vqtest::MainLoopTest;

}

TEST_F(DemoScreen, ListPushesDetailWhoseAlertAnswers)
{
    ScreenTester t{NavigationController::make(std::make_shared<ListScreen>())};
    // The first screen must be loaded and laid out before its texts can be found.
    t.pumpUntilIdle();
    EXPECT_EQ(t.topScreenName(), "ListScreen");
    EXPECT_EQ(t.navigationTitle(), "小朋友");
    EXPECT_TRUE(t.shows("王小明"));
    EXPECT_FALSE(t.shows("罗娜"));  // below the fold: no cell

    ASSERT_TRUE(t.tap("李小红"));
    t.pumpUntilIdle();
    EXPECT_EQ(t.topScreenName(), "DetailScreen");
    EXPECT_EQ(t.navigationTitle(), "李小红");
    EXPECT_TRUE(t.shows("详情：李小红"));

    ASSERT_TRUE(t.tap("打个招呼"));
    t.pumpUntilIdle();
    auto alert = t.alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "你好");
    EXPECT_EQ(alert->message, "李小红");
    // The buttons come in the order in which the actions were added.
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"好的", "再见"}));
    // An alert lies over the screen without becoming the top screen itself.
    EXPECT_EQ(t.topScreenName(), "DetailScreen");
    EXPECT_FALSE(t.tap("打个招呼"));  // under the alert
    ASSERT_TRUE(t.tapAlertButton("再见"));
    t.pumpUntilIdle();
    EXPECT_FALSE(t.alert());
    EXPECT_TRUE(t.shows("再见了"));

    ASSERT_TRUE(t.tapBack());
    t.pumpUntilIdle();
    EXPECT_EQ(t.topScreenName(), "ListScreen");
    auto table = t.findType<TableView>();
    ASSERT_TRUE(table);
    // Coming back must clear the selection that the tap left on the row.
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    // Section 0, row 19. Scrolling gives the row its cell; before that its text is nowhere on the
    // screen to be found or tapped.
    ASSERT_TRUE(t.scrollToRow(table, {0, 19}));
    EXPECT_TRUE(t.shows("罗娜"));
    ASSERT_TRUE(t.tap("罗娜"));
    t.pumpUntilIdle();
    EXPECT_EQ(t.navigationTitle(), "罗娜");
}

TEST_F(DemoScreen, PaintsToPngWithChineseInk)
{
    ScreenTester t{NavigationController::make(std::make_shared<ListScreen>())};
    t.pumpUntilIdle();
    const auto path = std::filesystem::temp_directory_path() / "vq-demo-list.png";
    // Removes a picture left by an earlier run, so that the one read below comes from this
    // snapshot.
    std::filesystem::remove(path);
    ASSERT_TRUE(t.snapshot(path.string()));
    auto image = Image::fromFile(path.string());
    ASSERT_TRUE(image);
    // The picture has 2 pixels to a point: 375 by 667 points become 750 by 1334 pixels.
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);
    // The first row's name, "王小明", leaves dark pixels where it is written.
    auto table = t.findType<TableView>();
    // Converted out of the table's own coordinates, because the snapshot is measured from the
    // screen's corner and the table may lie below a bar or be scrolled.
    const Rect row = table->convertRect(table->rectForRow({0, 0}), nullptr);
    int dark = 0;
    // Points are doubled to pixels, so a 60-point row gives 120 lines. The columns from 30 to 199
    // are already pixels, that is points 15 to 100, where the text begins.
    for (int y = int(row.minY() * 2); y < int(row.maxY() * 2); ++y)
        for (int x = 30; x < 200; ++x)
            if (image->pixel(x, y).red < 0.5)
                ++dark;
    // A low bar against the 120 by 170 pixels searched: it asks for ink, not for exact glyph
    // shapes, which depend on the font.
    EXPECT_GT(dark, 100);
    std::filesystem::remove(path);
}

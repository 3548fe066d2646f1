#include "classcircle/ClassNewsGeTuiVIew.h"
#include "classcircle/ClassNewsHeadView.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/FeedRowHeight.h"
#include "classcircle/MomentAddresses.h"
#include "classcircle/MomentLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebImageManager.h"
#include "platform/ui/Window.h"
#include "tests/classcircle/feed/MomentRoadFixture.h"

namespace {

class MomentCellTest : public vqtest::MomentRoadTest {
protected:
    // The layout is prepared before the cell gets the record, the order the other tests here keep
    // too. Each call makes a new cell, so reuse has to be tested without this helper.
    std::shared_ptr<vq::ClassNewsTableViewCell> configured(const std::shared_ptr<vq::ClassNewsModel>& record)
    {
        vq::prepareMomentLayout(record, {});
        auto cell = vq::ClassNewsTableViewCell::initWithNibname(vq::ClassNewsTableViewCell::kReuseIdentifier);
        cell->setClassNenwsModel(record);
        return cell;
    }

    // Photos are named from moment-photo-1 upwards, so a test can find the request for a given one
    // in the server's log.
    static std::shared_ptr<vq::ClassNewsModel> withPhotos(std::size_t count)
    {
        auto record = moment("p" + std::to_string(count));
        for (std::size_t i = 0; i < count; ++i)
            record->images.push_back("moment-photo-" + std::to_string(i + 1));
        return record;
    }
};

TEST_F(MomentCellTest, FramesFollowTheScreenWidth)
{
    struct Row {
        platform::Size screen;
        // The side of one grid thumbnail, in points.
        double side;
        platform::Rect praise;
    };
    const std::vector<Row> rows{
        {{320, 568}, 74, {320 - 115, 0, 28, 22}},
        {{375, 667}, 74, {375 - 114, 0, 22, 22}},
        {{414, 736}, 87, {414 - 114, 0, 22, 22}},
    };
    for (const auto& row : rows) {
        // Set before the record is prepared and the cell made, as both work with the screen's
        // width.
        platform::Screen::main().setSize(row.screen);
        auto record = withPhotos(4);
        record->already_thumbup = "0";
        record->thumbups = {{"t1", "u1", "甲", std::nullopt, "1", false}};
        const auto cell = configured(record);
        const double width = row.screen.width;
        EXPECT_EQ(cell->classNewsType->frame().midY(), 23 + 5.5) << width;
        EXPECT_EQ(cell->classNewsType->frame().x(), width - 86) << width;
        EXPECT_EQ(cell->nineImageView->frame().width(), width - 81) << width;
        // Four photos fill two rows with a gap of 6: 2 * 74 + 6 = 154, or 180 with the side of 87
        // on the widest screen.
        EXPECT_EQ(cell->nineImageView->frame().height(), 2 * row.side + 6) << width;
        // Four thumbnails and the one subview that stays even when a record has no photos.
        ASSERT_EQ(cell->nineImageView->subviews().size(), 5u);
        // The second photo, beside the first: at x = 74 + 6 = 80 on the two narrower screens.
        EXPECT_EQ(cell->nineImageView->subviews()[2]->frame(), (platform::Rect{row.side + 6, 0, row.side, row.side})) << width;
        EXPECT_EQ(cell->praiseButton->frame(), row.praise) << width;
        EXPECT_EQ(cell->praiseView->frame().x(), 72);
        EXPECT_EQ(cell->praise->text(), "甲");
    }
}

// The creator's role changes the title only for labels "1" and "2", and an unknown label such as
// "5" leaves it empty. The receipt button depends on already_read: "0" shows it 80 wide, "1" shows
// it 65 wide, and an empty value hides it.
TEST_F(MomentCellTest, CategoryTagsAndReceipts)
{
    struct Row {
        std::string label, role, read, title;
        bool receipt;
        double receiptWidth;
    };
    const std::vector<Row> rows{
        {"2", "2", "0", "园所通知", true, 80}, {"2", "1", "1", "班级通知", true, 65}, {"2", "1", "", "班级通知", false, 0},
        {"1", "2", "", "园所风采", false, 0}, {"1", "1", "", "精彩瞬间", false, 0}, {"3", "1", "", "课程计划", false, 0},
        {"4", "2", "", "每周食谱", false, 0}, {"5", "1", "", "", false, 0},
    };
    // One cell takes all the records in turn without prepareForReuse, so setting a record must
    // itself replace the title and the receipt of the one before.
    auto cell = vq::ClassNewsTableViewCell::initWithNibname(vq::ClassNewsTableViewCell::kReuseIdentifier);
    for (const auto& row : rows) {
        auto record = moment("x", "", row.label);
        record->creator_role = row.role;
        record->already_read = row.read;
        vq::prepareMomentLayout(record, {});
        cell->setClassNenwsModel(record);
        EXPECT_EQ(cell->classNewsType->titleForState(platform::ui::Button::Normal).value_or(""), row.title) << row.label << row.role;
        EXPECT_EQ(!cell->confirmBtn->isHidden(), row.receipt) << row.label << row.role << row.read;
        if (row.receipt) {
            EXPECT_EQ(cell->confirmBtn->frame().width(), row.receiptWidth);
        }
    }
}

TEST_F(MomentCellTest, AReusedCellShowsNothingOfItsPreviousRecord)
{
    // The first record turns on as much as it can: nine photos, the delete button, the homework
    // link and a name. Whatever the cell fails to reset then shows up on the plain second record.
    auto first = withPhotos(9);
    first->is_owner = "1";
    first->relation_obj = platform::Json{{"id", "fa-1"}};
    first->thumbups = {{"t1", "u1", "甲", std::nullopt, "1", false}};
    auto cell = configured(first);
    EXPECT_FALSE(cell->deleteButton->isHidden());
    EXPECT_FALSE(cell->relationHomeWork->isHidden());
    auto second = moment("plain");
    second->content = "";
    cell->prepareForReuse();
    vq::prepareMomentLayout(second, {});
    cell->setClassNenwsModel(second);
    EXPECT_TRUE(cell->deleteButton->isHidden());
    EXPECT_TRUE(cell->relationHomeWork->isHidden());
    EXPECT_EQ(cell->praise->text(), "");
    // All nine thumbnails are gone; only the permanent subview is left.
    EXPECT_EQ(cell->nineImageView->subviews().size(), 1u);
    // Empty text keeps the view's origin but gives it no size.
    EXPECT_EQ(cell->textView->frame(), (platform::Rect{72, 60, 0, 0}));
}

TEST_F(MomentCellTest, GridThumbnailsAskForOneAndAHalfSides)
{
    auto record = withPhotos(3);
    auto cell = configured(record);
    // The result is not checked here; if the request never comes, the assertion on `asked` below
    // fails.
    loop().runUntil([&] { return stub().requestLog().entriesFor("/zimg/moment-photo-1").size() > 0; });
    const auto asked = stub().requestLog().last("/zimg/moment-photo-1");
    ASSERT_TRUE(asked);
    // One and a half sides of 74 points: 1.5 * 74 = 111, written with six decimals.
    EXPECT_EQ(asked->queryValue("w"), "111.000000");
    EXPECT_EQ(asked->queryValue("p"), "1");
}

TEST_F(MomentCellTest, ASingleServerPhotoTakesItsDownloadedShape)
{
    auto record = withPhotos(1);
    record->images = {"moment-photo-1"};
    auto cell = configured(record);
    // Until the photo is there its shape is unknown, so it gets a square of 180.
    EXPECT_EQ(cell->bigImageView->frame(), (platform::Rect{0, 0, 180, 180}));
    ASSERT_TRUE(loop().runUntil([&] { return cell->bigImageView->frame().width() != 180; }));
    // The height stays at 180 and the width follows the picture: 135 to 180 is a portrait of 3 to
    // 4.
    EXPECT_EQ(cell->bigImageView->frame(), (platform::Rect{0, 0, 135, 180}));
    // Waited for separately, because the record's height need not be set in the same turn as the
    // cell's frame.
    ASSERT_TRUE(loop().runUntil([&] { return record->showImageHeight == 180; }));
}

TEST_F(MomentCellTest, TheRecordForgetsAScreenThatIsGone)
{
    struct Screen : vq::ImageHeightDelegate {
        int calls = 0;
        void finishedImageHeight(const vq::ClassNewsModel&) override { ++calls; }
    };
    auto screen = std::make_shared<Screen>();
    auto record = withPhotos(1);
    record->images = {"moment-photo-4"};
    vq::prepareMomentLayout(record, screen);
    screen.reset();
    // Watches the record without owning it, so that it can show whether anything else still does.
    std::weak_ptr<vq::ClassNewsModel> weak = record;
    // The row's load of the photo, which the record's height follows.
    platform::ui::WebImageManager::sharedManager().loadImage(vq::fullPhotoAddress("moment-photo-4"), 0, {}, {});
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().entriesFor("/zimg/moment-photo-4").size() > 0; }));
    // Dropped once the photo's request has reached the server; a load or callback that owned the
    // record would keep `weak` from expiring.
    record.reset();
    loop().runUntilIdle(2);
    EXPECT_TRUE(weak.expired());
}

// Text, photo and names give the eight cases; the four with a photo are also tried with a
// relation, which makes twelve rows. The relation does not add a fixed amount: 25 with text and
// photo (70 to 95), 30 when names join them (163 to 193), and 35 without text (153 to 188, 128 to
// 163). The constants therefore belong to each case and cannot be merged into one sum.
TEST_F(MomentCellTest, RowHeightsForTheEightCases)
{
    auto base = [](bool text, bool photo, bool names, bool relation) {
        vq::ClassNewsModel record;
        record.moment_id = "r";
        record.content = text ? "文字" : "";
        record.contentFoldHeight = 21;
        record.setContentUnFoldHeight(105);
        record.islessLimit = true;
        // 154 is the height of two thumbnail rows, 2 * 74 + 6.
        record.showImageHeight = photo ? 154.0f : 0.0f;
        if (names)
            record.thumbups = {{"t", "u", "甲", std::nullopt, "1", false}};
        if (relation)
            record.relation_obj = platform::Json{{"id", "fa"}};
        return record;
    };
    // The height of the names depends on the text's measuring, so it is taken from the code and
    // not written as a number. It must be above zero, or the rows with names would not prove that
    // it is added.
    const double N = vq::feedNamesHeight(base(true, false, true, false), 375);
    ASSERT_GT(N, 0);
    struct Row {
        bool text, photo, names, relation;
        double height;
    };
    const std::vector<Row> rows{
        {true, false, true, false, N + 68 + 21 + 75}, {true, true, false, false, 68 + 21 + 154 + 70},
        {true, true, false, true, 68 + 21 + 154 + 95}, {true, false, false, false, 68 + 21 + 50},
        {true, true, true, false, N + 154 + 21 + 163}, {true, true, true, true, N + 154 + 21 + 193},
        {false, true, true, false, N + 154 + 153}, {false, true, true, true, N + 154 + 188},
        {false, true, false, false, 154 + 128}, {false, true, false, true, 154 + 163},
        {false, false, true, false, N + 143}, {false, false, false, false, 115},
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(vq::feedRowHeight(base(row.text, row.photo, row.names, row.relation), 375), row.height)
            << row.text << row.photo << row.names << row.relation;
    // Unfolded, the row counts the full text's 105 instead of the folded 21, and a post over the
    // limit adds 25 more.
    auto unfolded = base(true, true, true, false);
    unfolded.islessLimit = false;
    unfolded.foldOrNot = false;
    EXPECT_DOUBLE_EQ(vq::feedRowHeight(unfolded, 375), N + 154 + 105 + 163 + 25);
    // Content that was never set is not the same as empty content: it takes the text case with a
    // height of 0, 68 + 0 + 50 = 118, where empty text gives 115.
    vq::ClassNewsModel absent;
    absent.contentFoldHeight = 0;
    absent.islessLimit = true;
    EXPECT_DOUBLE_EQ(vq::feedRowHeight(absent, 375), 68 + 50);
}

TEST_F(MomentCellTest, TheHeaderSizesTheChildsNameAndTheBannerReportsEachTapOnce)
{
    platform::ui::Application::sharedApplication().reset();
    auto window = platform::ui::Window::make();
    window->makeKeyAndVisible();
    auto header = vq::ClassNewsHeadView::initWithNibname("ClassNewsHeadView");
    window->addSubview(header);
    header->layoutIfNeeded();
    // The label is as wide as the name, 55, and ends 100 points from the right edge: x = 375 - 100
    // - 55 = 220.
    EXPECT_EQ(header->nameLabel->frame(), (platform::Rect{375 - 100 - 55, 120, 55, 22}));
    EXPECT_EQ(header->nameLabel->text(), "李小明");

    struct Listener : vq::ClassNewsGeTuiVIewDelegate {
        int taps = 0;
        void XGStateViewClike(platform::ui::GestureRecognizer&) override { ++taps; }
    };
    auto listener = std::make_shared<Listener>();
    auto banner = vq::ClassNewsGeTuiVIew::initWithNibname("ClassNewsGeTuiView");
    banner->setMyDelegate(listener);
    window->addSubview(banner);
    banner->setNeedsLayout();
    banner->layoutIfNeeded();
    // Layout is forced a second time because it can run often in a banner's life; the tap
    // recognizer must still be there once, as a second one would report the same tap again.
    banner->setNeedsLayout();
    banner->layoutIfNeeded();
    EXPECT_EQ(banner->stateView->gestureRecognizers().size(), 1u);
    EXPECT_EQ(banner->frame().height(), 240);
    platform::ui::Application::sharedApplication().reset();
}

}

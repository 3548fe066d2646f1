/*
 * Pins down what a moment record works out about itself: its folded and unfolded text height, the
 * height of its photo area, the names under its thumbups, and how it is filled from JSON. Records
 * are built in memory by two small helpers or mapped from literal JSON, so no request is made. The
 * text height tests measure a record directly and also through prepareMomentLayout, which fills in
 * the fold fields before the unfolded height is read. The expected heights are plain numbers, so a
 * change of font, line height or photo spacing shows up here.
 */
#include "classcircle/ClassNewsModel.h"
#include "classcircle/ClassNewsResults.h"
#include "classcircle/MomentLayout.h"
#include "platform/graphics/Screen.h"
#include "platform/json/JsonMapper.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

using vq::ClassNewsModel;

namespace {

class MomentRecordsTest : public vqtest::SandboxTest {
protected:
    void TearDown() override
    {
        // The main screen is shared by the whole process, so a size set by a test must be undone
        // before the next one measures.
        platform::Screen::main().reset();
        vqtest::SandboxTest::TearDown();
    }

    // The images are plain names with no picture behind them, so a height worked out from such a
    // record rests on their count alone.
    static ClassNewsModel withPhotos(std::size_t count)
    {
        ClassNewsModel record;
        record.moment_id = "m-1";
        for (std::size_t i = 0; i < count; ++i)
            record.images.push_back("photo-" + std::to_string(i));
        return record;
    }

    static ClassNewsModel withText(const std::string& text)
    {
        ClassNewsModel record;
        record.content = text;
        return record;
    }
};

TEST_F(MomentRecordsTest, ANewRecordStartsFoldedAndNotSending)
{
    ClassNewsModel record;
    EXPECT_TRUE(record.foldOrNot);
    EXPECT_FALSE(record.islessLimit);
    EXPECT_FALSE(record.retry);
    EXPECT_FALSE(record.retrySending);
    EXPECT_TRUE(record.images.empty());
    EXPECT_TRUE(record.thumbups.empty());
    EXPECT_TRUE(record.isUnsent());
}

// A text and the heights and fold a record gives it.
struct HeightRow {
    std::string text;
    double folded;
    double unfolded;
    bool lessLimit;
};

// One line is 21 high, so the fold at four lines gives 4 * 21 = 84 and five lines unfold to 5 * 21
// = 105. Exactly four lines still count as within the limit; an empty text has no height at all.
TEST_F(MomentRecordsTest, TextHeightsFoldAfterFourLines)
{
    const std::vector<HeightRow> rows{
        {"", 0, 0, true},
        {"一\n二\n三\n四", 84, 84, true},
        {"一\n二\n三\n四\n五", 84, 105, false},
    };
    for (const auto& row : rows) {
        auto record = withText(row.text);
        EXPECT_EQ(record.calculateShuoshuoHeightWithWidth(10, false), row.folded) << row.text;
        EXPECT_EQ(record.calculateShuoshuoHeightWithWidth(999, true), row.unfolded) << row.text;
        // Read after the unfolded measurement, so asking for the full height must not disturb the
        // answer about the limit.
        EXPECT_EQ(record.islessLimit, row.lessLimit) << row.text;
    }
}

TEST_F(MomentRecordsTest, AListedRecordHasItsUnfoldedHeightWhenAsked)
{
    // Long texts too: a listed record lays out only the beginning it needs for the fold, and
    // the whole text once its unfolded height is asked for.
    std::string sixtyLines;
    // Each line ends in a newline, yet the expected height is 60 * 21 = 1260: the newline at the
    // very end opens no further line.
    for (int i = 1; i <= 60; ++i)
        sixtyLines += "第" + std::to_string(i) + "行：今天天气很好\n";
    // One letter with 400 combining accents is 801 bytes but a single visible character, so it
    // fills one line. It catches a layout that judges the number of lines by the length of the
    // text.
    std::string accented = "e";
    for (int i = 0; i < 400; ++i)
        accented += "\u0301";
    const std::vector<HeightRow> rows{
        {"一\n二\n三\n四\n", 84, 84, true},
        {"一\n二\n三\n四\n五", 84, 105, false},
        {sixtyLines, 84, 1260, false},
        {sixtyLines.substr(0, sixtyLines.find("第5行")), 84, 84, true},
        // Exactly at the fold and longer than the first beginning laid out.
        {"一\n二\n" + accented + "\n" + accented, 84, 84, true},
        {"一\n二\n" + accented + "\n" + accented + "\n五", 84, 105, false},
    };
    for (const auto& row : rows) {
        auto record = std::make_shared<ClassNewsModel>(withText(row.text));
        vq::prepareMomentLayout(record, {});
        EXPECT_EQ(record->contentFoldHeight, row.folded) << row.text.size();
        // The fold fields are checked before contentUnFoldHeight() is called, so they have to be
        // right from the preparation alone.
        EXPECT_EQ(record->islessLimit, row.lessLimit) << row.text.size();
        EXPECT_EQ(record->contentUnFoldHeight(), row.unfolded) << row.text.size();
    }

    // A record laid out again follows its new text.
    auto record = std::make_shared<ClassNewsModel>(withText(sixtyLines));
    vq::prepareMomentLayout(record, {});
    // Reading the height here matters: the 1260 has been worked out once, and the second
    // preparation must replace it with 5 * 21 = 105 instead of handing back the old value.
    EXPECT_EQ(record->contentUnFoldHeight(), 1260);
    record->content = "一\n二\n三\n四\n五";
    vq::prepareMomentLayout(record, {});
    EXPECT_EQ(record->contentUnFoldHeight(), 105);
}

TEST_F(MomentRecordsTest, EmotionCodesBecomeOneSpaceAndMobileNumbersAreFound)
{
    // The code [em:12:] shrinks to one space in completionShuoshuo, while the eleven digits stay
    // in the text and are also listed in attributedDataZK.
    auto record = withText("好[em:12:]的，电话13812345678");
    record.calculateShuoshuoHeightWithWidth(0, false);
    EXPECT_EQ(record.completionShuoshuo, "好 的，电话13812345678");
    ASSERT_EQ(record.attributedDataZK.size(), 1u);
    EXPECT_EQ(record.attributedDataZK.front().begin()->second, "13812345678");
    // Measuring twice does not list the number twice.
    record.calculateShuoshuoHeightWithWidth(0, true);
    EXPECT_EQ(record.attributedDataZK.size(), 1u);
}

// Photos stand three to a row. On the 375 wide screen one row is 74 high and each further row adds
// 80, so 4 photos give 154, and 7 or 9 photos give 234. The 320 wide screen has the same heights;
// the 414 wide one has larger rows.
TEST_F(MomentRecordsTest, PhotoAreaHeightsByScreen)
{
    struct Row {
        platform::Size screen;
        std::size_t photos;
        float height;
    };
    const std::vector<Row> rows{
        {{375, 667}, 0, 0}, {{375, 667}, 2, 74}, {{375, 667}, 3, 74}, {{375, 667}, 4, 154}, {{375, 667}, 9, 234},
        {{414, 736}, 4, 180}, {{320, 568}, 4, 154}, {{320, 568}, 7, 234},
    };
    for (const auto& row : rows) {
        platform::Screen::main().setSize(row.screen);
        auto record = withPhotos(row.photos);
        EXPECT_FLOAT_EQ(record.calculateShowImageHeightNow(), row.height) << row.screen.width << " " << row.photos;
    }
}

// A lone photo does not use the 74 high row of the grid. Only its name is known here, so it gets a
// height of 180.
TEST_F(MomentRecordsTest, ASingleServerPhotoStartsSquare)
{
    auto record = withPhotos(1);
    EXPECT_FLOAT_EQ(record.calculateShowImageHeightNow(), 180);
}

// The longer side is brought down to 180 and the other follows in proportion: 400x200 is scaled by
// 0.45 to 180x90, and 1000x2000 by 0.09 to 90x180. A picture already within 180 on both sides
// keeps its size and is not enlarged.
TEST_F(MomentRecordsTest, SinglePhotoRule)
{
    struct Row {
        platform::Size image;
        platform::Size shown;
    };
    const std::vector<Row> rows{
        {{400, 200}, {180, 90}}, {{100, 150}, {100, 150}}, {{1000, 2000}, {90, 180}}, {{120, 90}, {120, 90}},
        {{360, 240}, {180, 120}}, {{500, 500}, {180, 180}}, {{180, 100}, {180, 100}},
    };
    for (const auto& row : rows) {
        const auto shown = ClassNewsModel::singlePhotoSize(row.image);
        EXPECT_DOUBLE_EQ(shown.width, row.shown.width) << row.image.width << "x" << row.image.height;
        EXPECT_DOUBLE_EQ(shown.height, row.shown.height) << row.image.width << "x" << row.image.height;
    }
}

TEST_F(MomentRecordsTest, MappingRenamesTheCategoryAndTypesTheThumbups)
{
    const auto json = platform::Json::parse(R"({"moment_id":"m-9","label_type":2,"thumbups":[{"user_id":"a","user_display_name":"A"},
        {"user_id":"b","user_display_name":"B"}],"comments":[{"x":1}],"gifts":[{"y":2}],"video":{"cover_url":"c","video_url":"v"},
        "relation_obj":{"id":"fa-1"},"images":["p1","p2"]})");
    const auto record = platform::json::mapObject<ClassNewsModel>(json);
    // The JSON key label_type lands in the field lable, and the number 2 becomes text.
    EXPECT_EQ(record.lable, "2");
    ASSERT_EQ(record.thumbups.size(), 2u);
    EXPECT_EQ(record.thumbups[1].user_display_name, "B");
    ASSERT_TRUE(record.comments);
    EXPECT_TRUE(record.comments->at(0).is_object());
    EXPECT_TRUE(record.gifts->at(0).is_object());
    EXPECT_EQ(record.video->video_url, "v");
    EXPECT_EQ(record.images.size(), 2u);
    // Writing the record back uses the server's key again, so the renaming has to work in both
    // directions.
    EXPECT_EQ(platform::json::keyValues(record).at("label_type"), "2");
}

// A giver who appears twice keeps the first place but shows the latest name: a, b, a gives "A2,B",
// not "B,A2".
TEST_F(MomentRecordsTest, ThumbupNamesTakeEachGiverOnceWithTheLastName)
{
    ClassNewsModel record;
    for (const auto& [user, name] : std::vector<std::pair<std::string, std::string>>{{"a", "A1"}, {"b", "B"}, {"a", "A2"}}) {
        vq::ThumbupsModel thumbup;
        thumbup.user_id = user;
        thumbup.user_display_name = name;
        record.thumbups.push_back(thumbup);
    }
    EXPECT_EQ(record.thumbupNames(), "A2,B");
}

// Deleted ids may arrive as text or as numbers; both end up as strings, so 4 is read as "4".
TEST_F(MomentRecordsTest, AListReplyMapsAddUpdateAndDel)
{
    const auto json = platform::Json::parse(R"({"add":[{"moment_id":"1"}],"update":[{"moment_id":"2"}],"del":["3",4]})");
    const auto reply = platform::json::mapObject<vq::GetClassNewsListModel>(json);
    ASSERT_EQ(reply.add.size(), 1u);
    EXPECT_EQ(reply.update.front().moment_id, "2");
    EXPECT_EQ(reply.del, (std::vector<std::string>{"3", "4"}));
}

}

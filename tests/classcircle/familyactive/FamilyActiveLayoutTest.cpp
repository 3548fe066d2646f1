/*
 * Checks the layout arithmetic of the activity row, the detail title, the homework row and the
 * photo grid, plus the addresses built for thumbnails and courses. A test builds a model with the
 * helpers below, hands it to a frame object, and reads back the rectangles and the cell height
 * that object worked out. Expected text sizes are measured at run time, so the tests fix margins
 * and stacking order rather than font metrics. The main screen is shared state: the numbers rest
 * on its width, which is 375 after a reset.
 */
#include "classcircle/familyactive/FamilyActiveFrame.h"
#include "classcircle/familyactive/FamilyActivePhotoGrid.h"
#include "classcircle/familyactive/FamilyActivePhotosView.h"
#include "classcircle/familyactive/FamilyDetailFrame.h"
#include "classcircle/familyactive/FamilyHomeWorkFrame.h"
#include "classcircle/familyactive/CoursePage.h"
#include "classcircle/familyactive/Keys.h"
#include "core/net/RequestEnvironment.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextMeasure.h"
#include "tests/support/MainLoopFixture.h"
#include "kit/StringExtension.h"

#include <cmath>

using platform::Rect;

namespace {

constexpr double kFamilyUnlimited = platform::TextMeasure::kUnlimited;

// Leaving out the width measures the text on one line; passing one gives the height after
// wrapping. The height is unlimited in both cases, so long text is not cut.
platform::Size familyMeasured(const std::string& text, double size, double width = kFamilyUnlimited)
{
    return vq::textSizeWithFont(text, platform::Font::systemFont(size), {width, kFamilyUnlimited});
}

// Without a course the courses field stays as the model's constructor left it, which is the case
// the shorter row and the shorter detail title are tested with.
vq::FamilyActiveModel familyActivity(bool withCourse)
{
    vq::FamilyActiveModel entry;
    entry._id = "fa-1";
    entry.type = "1";
    entry.content = "和孩子一起观察一周的月亮，每天画下月亮的样子，拍照上传，说一说月亮为什么会变。";
    if (withCourse)
        entry.courses = std::vector<vq::FamilyActiveCourse>{{"c-1", "月亮的秘密", "http://a/b"}};
    return entry;
}

// The same image id is repeated for each photo, because the layout tests depend on the number of
// photos and not on which ones they are.
vq::Homework familyHomework(std::size_t photos, std::string name = "李小明")
{
    vq::Homework work;
    work._id = "hw";
    work.user_display_name = std::move(name);
    work.created_at = "1765526400000";
    work.images = std::vector<std::string>(photos, "6f1ed002ab5595859014ebf0951522d9");
    return work;
}

}

class FamilyActiveLayoutTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        // A test that resizes the screen would otherwise change the 375-point sums of the next
        // one, so the size is put back both before and after a test.
        platform::Screen::main().reset();
    }
    void TearDown() override
    {
        platform::Screen::main().reset();
        vq::RequestEnvironment::reset();
        MainLoopTest::TearDown();
    }
};

TEST_F(FamilyActiveLayoutTest, AnActivityRowAt375Points)
{
    const auto active = familyMeasured(vq::kTextThisActivity, 17);
    const auto course = familyMeasured(vq::kTextThisCourse, 17);
    // The wrapping width of 315 is the 375-point screen less 30 on either side. A different width
    // could change the number of lines and so every position below the content.
    const double content = familyMeasured(familyActivity(true).content.value_or(""), 14, 315).height;
    const double link = familyMeasured("月亮的秘密", 17).height;

    vq::FamilyActiveFrame frame;
    frame.setFamilyActiveModel(familyActivity(true));
    EXPECT_EQ(frame.imageViewF, Rect(0, 13, 30, 24));
    EXPECT_EQ(frame.headerViewF, Rect(0, 0, 375, 95));
    EXPECT_EQ(frame.activeLabelF, Rect(30, 15, active.width, active.height));
    // Label positions count from the top of the middle view, so the 95 points of the header do not
    // appear in them; they come in again at the middle view's own y.
    EXPECT_EQ(frame.contentLabelF, Rect(30, 15 + active.height + 15, 315, content));
    EXPECT_EQ(frame.courseLabelF, Rect(30, frame.contentLabelF.maxY() + 30, course.width, course.height));
    EXPECT_EQ(frame.courseBtnF, Rect(30, frame.courseLabelF.maxY() + 15, 315, link));
    EXPECT_EQ(frame.middleViewF, Rect(0, 95, 355, frame.courseBtnF.maxY() + 15));
    EXPECT_EQ(frame.toolbarF, Rect(-10, frame.middleViewF.maxY(), 375, 45));
    EXPECT_EQ(frame.backGroundViewF, Rect(10, 0, 355, frame.toolbarF.maxY()));
    EXPECT_DOUBLE_EQ(frame.cellHeight, frame.backGroundViewF.maxY() + 20);
}

TEST_F(FamilyActiveLayoutTest, AnActivityWithoutCoursesIsHeaderContentAndFooterHigh)
{
    vq::FamilyActiveFrame frame;
    frame.setFamilyActiveModel(familyActivity(false));
    EXPECT_EQ(frame.courseLabelF, Rect());
    EXPECT_EQ(frame.courseBtnF, Rect());
    EXPECT_DOUBLE_EQ(frame.middleViewF.height(), frame.contentLabelF.maxY() + 15);
    // Reading the sum from the top: header 95, content with its 15 below, toolbar 45, and 20 after
    // the background. The 30 and 15 point gaps around a course drop out along with the course.
    EXPECT_DOUBLE_EQ(frame.cellHeight, 95 + frame.contentLabelF.maxY() + 15 + 45 + 20);
}

TEST_F(FamilyActiveLayoutTest, TheDetailTitleRowAt375Points)
{
    const auto active = familyMeasured(vq::kTextThisActivity, 17);
    const double content = familyMeasured(familyActivity(true).content.value_or(""), 15, 355).height;
    vq::FamilyDetailFrame frame;
    frame.setActiveModel(familyActivity(true));
    EXPECT_EQ(frame.activeLabelF, Rect(10, 15, active.width, active.height));
    EXPECT_EQ(frame.contentLabelF, Rect(10, 15 + active.height + 15, 355, content));
    // Here the course lines take the full 355 width and borrow the height of the heading, unlike
    // the list row, where the course label has its own measured size.
    EXPECT_EQ(frame.courseLabelF, Rect(10, frame.contentLabelF.maxY() + 15, 355, active.height));
    EXPECT_EQ(frame.courseBtnF, Rect(10, frame.courseLabelF.maxY() + 15, 355, active.height));
    EXPECT_EQ(frame.bgViewF, Rect(0, frame.courseBtnF.maxY() + 15, 375, 20));
    EXPECT_DOUBLE_EQ(frame.cellHeight, frame.courseBtnF.maxY() + 15 + 20);

    vq::FamilyDetailFrame plain;
    plain.setActiveModel(familyActivity(false));
    EXPECT_EQ(plain.courseBtnF, Rect());
    EXPECT_DOUBLE_EQ(plain.cellHeight, plain.contentLabelF.maxY() + 15 + 20);
}

TEST_F(FamilyActiveLayoutTest, AHomeworkRowAt375Points)
{
    const auto done = familyMeasured(vq::kFamilyTextDone, 15);
    const auto family = familyMeasured(vq::kTextFamilySuffix, 15);
    const auto name = familyMeasured("李小明", 15);
    vq::FamilyHomeWorkFrame frame;
    frame.setHomeworkModel(familyHomework(5));
    EXPECT_EQ(frame.iconViewFrame, Rect(10, 20, 40, 40));
    EXPECT_EQ(frame.finishLabelF, Rect(375 - done.width - 17, 20, done.width, done.height));
    EXPECT_EQ(frame.nameLableFrame, Rect(60, 20, name.width, name.height));
    EXPECT_EQ(frame.familyLableFrame, Rect(60 + name.width, 20, family.width, family.height));
    // The time is measured from the text the frame itself produced, so the test does not depend on
    // how a timestamp is worded.
    const auto time = familyMeasured(frame.timeText(), 15);
    EXPECT_EQ(frame.timeLableFrame, Rect(60, 20 + name.height + 20, time.width, time.height));
    EXPECT_EQ(frame.deleteButF, Rect(60 + time.width + 10, frame.timeLableFrame.y(), 50, time.height));
    // Five photos need three columns and two rows, 3 * 95 + 2 * 10 = 305 by 2 * 95 + 10 = 200, the
    // size the grid test expects for the same count.
    EXPECT_EQ(frame.photosViewFrame, Rect(50, frame.timeLableFrame.maxY() + 10, 305, 200));
    EXPECT_DOUBLE_EQ(frame.cellHeight, frame.photosViewFrame.maxY() + 10);
}

TEST_F(FamilyActiveLayoutTest, ALongNameIsNarrowedAndTheMarksStayInPlace)
{
    const auto done = familyMeasured(vq::kFamilyTextDone, 15);
    const auto family = familyMeasured(vq::kTextFamilySuffix, 15);
    vq::FamilyHomeWorkFrame frame;
    frame.setHomeworkModel(familyHomework(1, "一个非常非常非常非常非常非常非常长的名字"));
    // The 87 is 60 before the name, 17 after the done mark and 10 kept free between the family
    // suffix and that mark. A longer name therefore loses width instead of pushing the marks to
    // the right.
    EXPECT_DOUBLE_EQ(frame.nameLableFrame.width(), 375 - 87 - family.width - done.width);
    EXPECT_DOUBLE_EQ(frame.familyLableFrame.x(), frame.nameLableFrame.maxX());
    EXPECT_DOUBLE_EQ(375 - frame.finishLabelF.maxX(), 17);
}

TEST_F(FamilyActiveLayoutTest, AHomeworkWithoutPhotosIsAsTallAsItsTexts)
{
    vq::FamilyHomeWorkFrame frame;
    frame.setHomeworkModel(familyHomework(0));
    EXPECT_EQ(frame.photosViewFrame, Rect());
    // With no photos the lower of icon and time line decides. The icon ends at 20 + 40 = 60, so
    // the row is at least 70 high even if the texts are shorter.
    EXPECT_DOUBLE_EQ(frame.cellHeight, std::max(frame.timeLableFrame.maxY(), frame.iconViewFrame.maxY()) + 10);
    EXPECT_GT(frame.cellHeight, frame.timeLableFrame.maxY());
}

TEST_F(FamilyActiveLayoutTest, PhotoGridsFor1To9Photos)
{
    struct Case {
        std::size_t photos;
        double width;
        double height;
        Rect last;
    };
    // s = (375 - 90) / 3 = 95.
    const std::vector<Case> cases{
        {1, 95, 95, {0, 0, 95, 95}},
        {2, 200, 95, {105, 0, 95, 95}},
        {4, 200, 200, {105, 105, 95, 95}},
        {5, 305, 200, {105, 105, 95, 95}},
        {9, 305, 305, {210, 210, 95, 95}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photos);
        const auto size = vq::FamilyActivePhotoGrid::sizeWithCount(c.photos);
        EXPECT_DOUBLE_EQ(size.width, c.width);
        EXPECT_DOUBLE_EQ(size.height, c.height);
        EXPECT_EQ(vq::FamilyActivePhotoGrid::thumbnailFrame(c.photos - 1, c.photos), c.last);
    }
}

TEST_F(FamilyActiveLayoutTest, ThumbnailsAskForTwiceTheirSideAndAReusedGridKeepsNoOldThumbnail)
{
    vq::RequestEnvironment::updateConfig(platform::Json{{"env_configs", {{"zimg_download_endpoint", "http://img.example/zimg"}}}});
    EXPECT_EQ(vq::FamilyActivePhotosView::thumbnailUrl("abc"), "http://img.example/zimg/abc?w=190.000000&h=190.000000");
    auto grid = vq::FamilyActivePhotosView::make();
    grid->setPhotos({std::string("a"), std::string("b"), std::string("c"), std::string("d"), std::string("e")});
    EXPECT_EQ(grid->thumbnails().size(), 5u);
    EXPECT_EQ(grid->imageArr().size(), 5u);
    EXPECT_EQ(grid->imageArr()[2], "http://img.example/zimg/c");
    // Two entries after five show that the old thumbnails are removed. The second is an image
    // without an address, so it gets a thumbnail but adds nothing to imageArr.
    grid->setPhotos({std::string("x"), platform::Image::solid(platform::Color::white(), {4, 4})});
    EXPECT_EQ(grid->subviews().size(), 2u);
    EXPECT_EQ(grid->imageArr(), (std::vector<std::string>{"http://img.example/zimg/x"}));
    EXPECT_EQ(grid->thumbnails()[1]->tag(), 1);
    grid->layoutSubviews();
    EXPECT_EQ(grid->thumbnails()[1]->frame(), Rect(105, 0, 95, 95));
}

TEST_F(FamilyActiveLayoutTest, TheCourseAddressGetsItsSourceFlag)
{
    EXPECT_EQ(vq::CoursePage::address("http://a/b"), "http://a/b?source_flag=mobile_fav");
    EXPECT_EQ(vq::CoursePage::address("http://a/b?x=1"), "http://a/b?x=1&source_flag=mobile_fav");
}

TEST_F(FamilyActiveLayoutTest, SmallerAndLargerScreensScaleTheGrid)
{
    platform::Screen::main().setSize({320, 568});
    // The side is (width - 90) / 3: 230 / 3 at 320 points and 324 / 3 = 108 at 414. The first is
    // not a whole number, hence the tolerance.
    EXPECT_NEAR(vq::FamilyActivePhotoGrid::thumbnailSide(), 230.0 / 3, 1e-9);
    platform::Screen::main().setSize({414, 736});
    EXPECT_DOUBLE_EQ(vq::FamilyActivePhotoGrid::thumbnailSide(), 108);
    vq::FamilyActiveFrame frame;
    frame.setFamilyActiveModel(familyActivity(false));
    EXPECT_EQ(frame.backGroundViewF.width(), 394);
}

/*
 * Checks the table row that shows a home contact record and the row that shows one of its
 * comments, partly through static text and height helpers and partly through cells loaded from
 * their nibs. A cell test pushes a model in through a setter and reads hidden flags, texts and
 * sizes back from the views. Several models go through the same cell in turn, so state left over
 * from the one before would show. The signed-in user is shared state that has to be in place
 * before a comment is pushed, since the cell decides about touches at that moment.
 */
#include "contacts/contactbook/HomeContactTagTableViewCell.h"
#include "contacts/contactbook/ZQCommentTableViewCell.h"
#include "core/session/UserInfoCenter.h"
#include "platform/graphics/Screen.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"
#include "kit/TextMeasuring.h"

using vq::HomeContactTagTableViewCell;
using vq::ZQCommentTableViewCell;

namespace {

// The id t1001 gives the teacher's name and any other id the parent's, so the name label tells
// which comment a cell holds. Without sendStatus the comment has no send state at all, which
// differs from an empty one.
vq::HomeContactTagCommentModel commentBy(const std::string& creator, const std::string& text,
    std::optional<std::string> sendStatus = std::nullopt)
{
    vq::HomeContactTagCommentModel comment;
    comment.creator_id = creator;
    comment.creator_display_name = creator == "t1001" ? "李老师" : "王芳";
    comment.content = text;
    comment.created_at = "0";
    comment.send_status = std::move(sendStatus);
    return comment;
}

}

class RecordCellTest : public vqtest::ContactBookRoadTest {
protected:
    // The user centre is a shared singleton, so an id set by one test would still be there in the
    // next. Writing null clears it.
    void TearDown() override
    {
        vq::UserInfoCenter::sharedUserInfoCenter().updateUserInfo(platform::Json{{"user_id", nullptr}});
        vqtest::ContactBookRoadTest::TearDown();
    }
};

TEST_F(RecordCellTest, TheTimeLineTakesFiveCharactersOrLess)
{
    // The cut counts UTF-16 units, not bytes or visible characters: "1😀:00" keeps 1, the emoji as
    // two units, the colon and one 0, which makes five. An empty or missing time still gives the
    // suffix with its leading space.
    const std::vector<std::pair<std::optional<std::string>, std::string>> table = {
        {"16:20:00", "16:20 发布"}, {"9:5", "9:5 发布"}, {"", " 发布"}, {std::nullopt, " 发布"},
        {"上午十点半左右", "上午十点半 发布"}, {"1😀:00", "1😀:0 发布"}};
    for (const auto& [time, shown] : table)
        EXPECT_EQ(HomeContactTagTableViewCell::publishedText(time), shown) << time.value_or("<none>");
}

TEST_F(RecordCellTest, TheBehaviourTypePicksTheIcon)
{
    EXPECT_EQ(HomeContactTagTableViewCell::behaviourImageName(std::string("1")), "jiayuanlianxi_btn_ability_selected");
    EXPECT_EQ(HomeContactTagTableViewCell::behaviourImageName(std::string("5")), "jiayuanlianxi_btn_improve_selected");
    for (const char* other : {"6", "0", "abc", ""})
        EXPECT_FALSE(HomeContactTagTableViewCell::behaviourImageName(std::string(other))) << other;
    EXPECT_FALSE(HomeContactTagTableViewCell::behaviourImageName(std::nullopt));
}

TEST_F(RecordCellTest, ARecordGrowsWithItsCommentsAndWithItsText)
{
    // The other records are copies of this one with a single field changed, so a difference in
    // height can come from that field alone. Here comments is unset, while the next record has a
    // list without elements.
    vq::HomeContact bare;
    bare.content = "短";
    vq::HomeContact empty = bare;
    empty.comments = std::vector<vq::HomeContactTagCommentModel>{};
    vq::HomeContact commented = bare;
    commented.comments = std::vector<vq::HomeContactTagCommentModel>{commentBy("p1", "好的")};
    vq::HomeContact longText = bare;
    longText.content = std::string(300, 'x');

    const double base = HomeContactTagTableViewCell::calculateCellHeight(bare);
    EXPECT_DOUBLE_EQ(HomeContactTagTableViewCell::calculateCellHeight(empty), base);
    // A long text is read whole: the row grows by the text's extra lines.
    const double width = platform::Screen::main().size().width - 100;
    // Width and font have to equal those the cell measures with, or the exact comparison below
    // fails.
    const auto font = platform::Font::systemFont(17);
    // The base height already holds one line of text, so the height of a one-line sample is taken
    // off before the long text's height is added.
    EXPECT_DOUBLE_EQ(HomeContactTagTableViewCell::calculateCellHeight(longText),
        base + vq::findHeightForText(*longText.content, width, font) - vq::findHeightForText("高度", width, font));
    // A measure that ignored wrapping would satisfy the equation above on both sides. This floor
    // of five 17-point lines would catch it.
    EXPECT_GT(HomeContactTagTableViewCell::calculateCellHeight(longText), base + 17 * 5);
    EXPECT_DOUBLE_EQ(HomeContactTagTableViewCell::calculateCellHeight(commented),
        base + ZQCommentTableViewCell::calculateCommentHeight(*commented.comments->begin()));

    auto cell = HomeContactTagTableViewCell::initWithNibname("HomeContactTagTableViewCell");
    cell->setHomeContact(bare);
    // Three states are told apart: no list hides the whole comment area, an empty list shows the
    // area but hides its table, and a filled list shows both.
    EXPECT_TRUE(cell->richTextView()->isHidden());
    cell->setHomeContact(empty);
    EXPECT_FALSE(cell->richTextView()->isHidden());
    EXPECT_TRUE(cell->richTextView()->commentTableView()->isHidden());
    cell->setHomeContact(commented);
    EXPECT_FALSE(cell->richTextView()->commentTableView()->isHidden());
    EXPECT_EQ(cell->improveLab()->numberOfLines(), 0);
    EXPECT_TRUE(cell->commentButton()->isHidden());
}

TEST_F(RecordCellTest, CommentsTakeTouchesOnlyFromTheirTeacherAuthor)
{
    auto cell = ZQCommentTableViewCell::initWithNibname("ZQCommentTableViewCell");
    cell->setContactCommentModel(commentBy("t1001", "继续加油！"));
    // With no user signed in, even the teacher's own comment takes no touches.
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    EXPECT_EQ(cell->nameLabel()->text(), "李老师");

    vq::UserInfoCenter::sharedUserInfoCenter().updateUserInfo(platform::Json{{"user_id", "t1001"}});
    // Stops here if the id did not arrive, as the touch checks below would then fail for the wrong
    // reason.
    ASSERT_EQ(vq::UserInfoCenter::sharedUserInfoCenter().user_id(), "t1001");
    cell->setContactCommentModel(commentBy("t1001", "继续加油！"));
    EXPECT_TRUE(cell->isUserInteractionEnabled());
    cell->setContactCommentModel(commentBy("p1", "谢谢老师"));
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    EXPECT_EQ(cell->nameLabel()->text(), "王芳");
}

TEST_F(RecordCellTest, TheSendStateShowsTheSpinnerOrTheResendIcon)
{
    auto cell = ZQCommentTableViewCell::initWithNibname("ZQCommentTableViewCell");
    cell->setContactCommentModel(commentBy("p1", "发送中", "1"));
    EXPECT_FALSE(cell->sendingStatus()->isHidden());
    EXPECT_TRUE(cell->resendBtn()->isHidden());
    EXPECT_TRUE(cell->isSpinning());
    // The clock is moved by hand, and the loop has to be pumped afterwards before the spin reaches
    // the view's transform.
    clock->advance(0.6);
    loop().pump();
    EXPECT_NE(cell->sendingStatus()->transform(), platform::AffineTransform::identity());

    cell->setContactCommentModel(commentBy("p1", "失败", "2"));
    EXPECT_TRUE(cell->sendingStatus()->isHidden());
    EXPECT_FALSE(cell->resendBtn()->isHidden());
    EXPECT_FALSE(cell->isSpinning());

    // The cell last showed a failed comment, so the first pass also proves that the resend icon is
    // taken away again. Empty and missing states look the same.
    for (const std::optional<std::string>& none : {std::optional<std::string>(""), std::optional<std::string>()}) {
        cell->setContactCommentModel(commentBy("p1", "平常", none));
        EXPECT_TRUE(cell->sendingStatus()->isHidden());
        EXPECT_TRUE(cell->resendBtn()->isHidden());
    }
}

TEST_F(RecordCellTest, ACommentRowIsNeverLowerThanSixtyAndGrowsWithItsText)
{
    const double one = ZQCommentTableViewCell::calculateCommentHeight(commentBy("p1", "好"));
    const double three = ZQCommentTableViewCell::calculateCommentHeight(commentBy("p1",
        "孩子最近在家里也会主动收拾玩具，还会帮忙摆放碗筷，谢谢老师们的耐心引导，我们在家也会继续鼓励他养成好习惯，"
        "也希望老师多多关注他午睡的情况。"));
    // A single character needs less room than the minimum, so this is the case where the lower
    // bound counts.
    EXPECT_GE(one, ZQCommentTableViewCell::kMinimumHeight);
    EXPECT_GT(three, one);
}

TEST_F(RecordCellTest, TheKitsMeasureNeverAnswersLessThanTheFontSizeAndFour)
{
    const auto font = platform::Font::systemFont(15);
    // No text still gives font size plus four: 15 + 4 = 19.
    EXPECT_DOUBLE_EQ(vq::findHeightForText(std::nullopt, 100, font), 19);
    EXPECT_GE(vq::findHeightForText(std::string("一行"), 300, font), 19);
    EXPECT_GT(vq::findHeightForText(std::string(200, 'w'), 100, font), vq::findHeightForText(std::string("w"), 100, font));
    EXPECT_GT(vq::calculateTextWidth("李老师", platform::Font::systemFont(12)).width, 0);
}

/*
 * Checks the summary row, which turns a list of tag names and counts into category labels and a
 * ring chart. Models go in through one setter, and the tests read back the label texts and the
 * slices' values and colours. The ring has two forms: coloured slices sized by the counts, or five
 * equal grey ones when there is nothing to show. A cell looks at the network while it is being
 * created, so reachability has to be set before that.
 */
#include "contacts/contactbook/HomeContactFirstTableViewCell.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"
#include "kit/ColorHex.h"

using vq::HomeContactFirstTableViewCell;

namespace {

// Counts are passed as text, as the model holds them, which lets a test hand in one that is no
// number.
vq::HomeContactScoreModel summaryOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    vq::HomeContactScoreModel score;
    for (const auto& [name, count] : entries) {
        vq::Tagmodel tag;
        tag.tagText = name;
        tag.count = count;
        score.tags.push_back(tag);
    }
    return score;
}

std::vector<std::string> summaryTexts(HomeContactFirstTableViewCell& cell)
{
    std::vector<std::string> texts;
    for (int i = 0; i < HomeContactFirstTableViewCell::kCategoryCount; ++i)
        texts.push_back(cell.tagLabel(i) ? cell.tagLabel(i)->text() : "<none>");
    return texts;
}

std::vector<double> sliceValues(HomeContactFirstTableViewCell& cell)
{
    std::vector<double> values;
    for (const auto& slice : cell.chart()->slices())
        values.push_back(slice.value);
    return values;
}

// A string that does not parse falls back to black rather than throwing.
platform::Color summaryColour(const char* hex)
{
    return vq::colorWithHexString(hex).value_or(platform::Color::black());
}

}

class SummaryCellTest : public vqtest::ContactBookRoadTest {
protected:
    void SetUp() override
    {
        vqtest::ContactBookRoadTest::SetUp();
        cell = HomeContactFirstTableViewCell::initWithNibname("HomeContactFirstTableViewCell");
    }

    std::shared_ptr<HomeContactFirstTableViewCell> cell;
};

TEST_F(SummaryCellTest, CountsSizeTheRingAndEmptyCategoriesStayOut)
{
    // Counts 3, 0, 1, 0, 0 give five labels but two slices, 3 and 1. Colours stay with their
    // category: the second slice has the third category's colour, because the second category was
    // skipped.
    cell->setHomeContactScore(summaryOf({{"能力", "3"}, {"习惯", "0"}, {"性格", "1"}, {"健康", "0"}, {"改善", "0"}}));
    EXPECT_EQ(summaryTexts(*cell), (std::vector<std::string>{"能力3项", "习惯0项", "性格1项", "健康0项", "改善0项"}));
    ASSERT_EQ(cell->chart()->slices().size(), 2u);
    EXPECT_EQ(sliceValues(*cell), (std::vector<double>{3, 1}));
    EXPECT_EQ(cell->chart()->slices()[0].color, summaryColour("#48c7ae"));
    EXPECT_EQ(cell->chart()->slices()[1].color, summaryColour("#c1dc0e"));
    EXPECT_DOUBLE_EQ(cell->chart()->holeRadiusRatio(), 0.3);
}

TEST_F(SummaryCellTest, NothingRecordedGivesAFullGreyRing)
{
    cell->setHomeContactScore(summaryOf({{"能力", "0"}, {"习惯", "0"}, {"性格", "0"}, {"健康", "0"}, {"改善", "0"}}));
    ASSERT_EQ(cell->chart()->slices().size(), 5u);
    for (const auto& slice : cell->chart()->slices()) {
        // Five zeros would leave nothing to draw, so each category gets the value 1 and the ring
        // is split evenly.
        EXPECT_EQ(slice.value, 1);
        EXPECT_EQ(slice.color, summaryColour("#e9e9e9"));
    }
}

TEST_F(SummaryCellTest, AShortSummaryLeavesTheMissingCategoriesAtZero)
{
    // The second entry has no name, so its label stays at the default zero text although its count
    // is 2.
    cell->setHomeContactScore(summaryOf({{"能力", "3"}, {"", "2"}}));
    EXPECT_EQ(summaryTexts(*cell), (std::vector<std::string>{"能力3项", "习惯0项", "性格0项", "健康0项", "改善0项"}));
    // The unnamed entry still draws its slice.
    EXPECT_EQ(sliceValues(*cell), (std::vector<double>{3, 2}));

    // A count that is no number is taken as zero. The total is then zero, and the five-slice ring
    // comes back.
    cell->setHomeContactScore(summaryOf({{"能力", "abc"}}));
    EXPECT_EQ(cell->chart()->slices().size(), 5u);
}

TEST_F(SummaryCellTest, ExtraEntriesAreIgnoredAndAnEmptySummaryChangesNothing)
{
    // Six entries go in and five slices come out; the 9 is dropped and not added to another
    // category.
    cell->setHomeContactScore(summaryOf({{"能力", "1"}, {"习惯", "1"}, {"性格", "1"}, {"健康", "1"}, {"改善", "1"}, {"第六", "9"}}));
    EXPECT_EQ(sliceValues(*cell), (std::vector<double>{1, 1, 1, 1, 1}));
    // A model without tags and no model at all both leave the earlier labels and slices standing.
    cell->setHomeContactScore(vq::HomeContactScoreModel{});
    cell->setHomeContactScore(std::nullopt);
    EXPECT_EQ(sliceValues(*cell), (std::vector<double>{1, 1, 1, 1, 1}));
    EXPECT_EQ(summaryTexts(*cell)[0], "能力1项");
}

TEST_F(SummaryCellTest, WithoutNetworkTheRingIsGreyBeforeAnyData)
{
    EXPECT_TRUE(cell->chart()->slices().empty());
    // Has to come before the second cell is made; the fixture's own cell was created earlier and
    // its chart is still empty.
    setReachable(false);
    auto offline = HomeContactFirstTableViewCell::initWithNibname("HomeContactFirstTableViewCell");
    EXPECT_EQ(offline->chart()->slices().size(), 5u);
}

/*
 * Pins the arithmetic that decides which neighbour pages a pager shows and when a scroll offset
 * becomes a page turn, with no view involved. A table feeds offsets and page modes to the turn
 * function and expects -1, 0 or 1, while a plain test checks page counts, the resting shift and
 * the allowed directions. The two have to agree: a mode that cannot turn forward also gives 0 at
 * offset 151.
 */
#include "attendance/calendar/CalendarPagerGeometry.h"

#include <gtest/gtest.h>

namespace {

namespace pager = vq::calendarpager;

struct TurnCase {
    int pageMode;
    double offset;
    int turn;
};

class CalendarPagerTurn : public testing::TestWithParam<TurnCase> {};

// Pages 100 long: a turn starts half a page towards a neighbour that may show.
TEST_P(CalendarPagerTurn, TurnsOnlyTowardsAShownNeighbour)
{
    const auto& row = GetParam();
    EXPECT_EQ(pager::turnAt(row.offset, 100, row.pageMode), row.turn);
}

// Both limits are strict. In full mode 49 turns back and 151 forward, while exactly 50 and 150
// stay. With only a right neighbour the centre rests at 0, so 51 already turns.
INSTANTIATE_TEST_SUITE_P(Offsets, CalendarPagerTurn,
    testing::Values(TurnCase{vq::kPageModeFull, 49, -1}, TurnCase{vq::kPageModeFull, 50, 0},
        TurnCase{vq::kPageModeFull, 100, 0}, TurnCase{vq::kPageModeFull, 150, 0},
        TurnCase{vq::kPageModeFull, 151, 1}, TurnCase{vq::kPageModeCenterLeft, 49, -1},
        TurnCase{vq::kPageModeCenterLeft, 151, 0}, TurnCase{vq::kPageModeCenterRight, 51, 1},
        TurnCase{vq::kPageModeCenterRight, 0, 0}, TurnCase{vq::kPageModeCenter, 0, 0},
        TurnCase{vq::kPageModeCenter, 151, 0}));

TEST(CalendarPagerLayout, ShowsAndTurnsOnlyTheNeighboursThatMayShow)
{
    EXPECT_EQ(pager::shownPages(vq::kPageModeFull), 3);
    EXPECT_EQ(pager::shownPages(vq::kPageModeCenter), 1);
    EXPECT_EQ(pager::shownPages(vq::kPageModeCenterLeft), 2);
    EXPECT_EQ(pager::shownPages(vq::kPageModeCenterRight), 2);

    EXPECT_FALSE(pager::startsShifted(vq::kPageModeFull));
    EXPECT_FALSE(pager::startsShifted(vq::kPageModeCenterLeft));
    EXPECT_TRUE(pager::startsShifted(vq::kPageModeCenter));
    EXPECT_TRUE(pager::startsShifted(vq::kPageModeCenterRight));

    EXPECT_TRUE(pager::canTurnBack(vq::kPageModeCenterLeft));
    EXPECT_FALSE(pager::canTurnBack(vq::kPageModeCenterRight));
    EXPECT_TRUE(pager::canTurnForward(vq::kPageModeCenterRight));
    EXPECT_FALSE(pager::canTurnForward(vq::kPageModeCenterLeft));
    EXPECT_FALSE(pager::canTurnForward(vq::kPageModeCenter));
}

}

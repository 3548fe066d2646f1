/*
 * Drives the bus screen end to end: a test opens it from the mine tab or from a push, touches
 * days, swipes the calendar or taps buttons, then checks the screen's state, its views and the
 * stub server's request log. Replies arrive through the fixture's event loop, so a test waits for
 * a day, a plan or a request before checking what it brought. For a refused tap the request count
 * is taken first and compared once the loop is idle. Dates rest on the fixture's today, Saturday
 * 2025-12-13, whose week page runs from the 7th to the 13th.
 */
#include "attendance/bus/AttendanceBusTableViewCell.h"
#include "attendance/bus/PretermitTableViewCell.h"
#include "core/util/Helpers.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/attendance/bus/SafetySbusScreenFixture.h"

namespace {

using vq::AttendanceBusTableViewCell;
using vq::PretermitTableViewCell;
using vqtest::SafetySbusScreenTest;

// A key that is not set reads as an empty string, so the later checks against "" mean cleared or
// blank.
std::string busDefault(const char* key)
{
    return platform::UserDefaults::standardUserDefaults().stringForKey(key).value_or("");
}

TEST_F(SafetySbusScreenTest, ThePushIntakeOpensTheRealScreen)
{
    auto bus = instantiateBus();
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->className(), "SafetySbusViewController");
}

TEST_F(SafetySbusScreenTest, OpensOnTodaysTimelineInWeekMode)
{
    auto bus = openFromMineTab();
    platform::testing::ScreenTester t{window};
    EXPECT_EQ(t.navigationTitle(), "安全校车");
    EXPECT_TRUE(bus->weekModeEnabled());
    EXPECT_TRUE(bus->todayView()->isHidden());
    EXPECT_EQ(bus->calendarHeight(), 107);
    auto cell = std::dynamic_pointer_cast<AttendanceBusTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "12月13日");
    EXPECT_EQ(busDefault(vq::kUserDefaultSafeBus), "safeBus");
    EXPECT_EQ(stub().requestLog().last(vq::kPathSafeCarStudent)->queryValue("datetime"), kToday);
    EXPECT_TRUE(t.shows("上车时间：07:32"));
    // Today's four records make the row 800 high, more than fits the table, so the home slot with
    // its button has to be scrolled in before it counts as shown.
    scrollToFoot(*bus);
    EXPECT_TRUE(t.shows("确认到家"));
    EXPECT_EQ(bus->dayView(kToday)->textLabel()->text(), "今天");
}

TEST_F(SafetySbusScreenTest, TouchingAnEarlierSchoolDayLoadsItUnderItsLabel)
{
    auto bus = openFromMineTab();
    touchDay(*bus, kWholeDay);
    ASSERT_TRUE(waitForDay(*bus, kWholeDay));
    EXPECT_EQ(bus->selectedStr(), kWholeDay);
    EXPECT_EQ(bus->safeBusList().size(), 7u) << "six records and the added arrival home";
    auto cell = std::dynamic_pointer_cast<AttendanceBusTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "12月12日");
    EXPECT_EQ(bus->heightForRowAtIndexPath(*bus->safeBusTableview(), {0, 0}), 900);
    auto chosen = bus->dayView(kWholeDay);
    EXPECT_EQ(chosen->circleView()->backgroundColor(), *vq::colorWithHexString(vq::kBusColorGreen));
}

TEST_F(SafetySbusScreenTest, TheChosenDayIsMarkedByItsCircleInsideTheWeekStrip)
{
    auto bus = openFromMineTab();
    touchDay(*bus, "2025-12-09");
    ASSERT_TRUE(waitForDay(*bus, "2025-12-09"));
    // Both rectangles are converted to window coordinates with a null target, so they can be
    // compared with each other and later with the rendered window.
    const auto strip = bus->calendarContentView()->convertRect(bus->calendarContentView()->bounds(), nullptr);
    const auto circleView = bus->dayView("2025-12-09")->circleView();
    const auto circle = circleView->convertRect(circleView->bounds(), nullptr);
    EXPECT_GE(circle.y(), strip.y());
    EXPECT_LE(circle.y() + circle.height(), strip.y() + strip.height());
    // What the parent sees: the strip's pixels inside the circle, beside its number, are green.
    const auto shot = platform::ViewRenderer::render(*window);
    ASSERT_TRUE(shot);
    // The layout is in points and the image in pixels, so positions are multiplied by scale. At a
    // scale of 2, for example, a point 105 across is read at pixel 210. Taking it 5 points in from
    // the circle's left edge at half height keeps the sample clear of the number in the middle.
    const double scale = shot->pixelWidth() / window->bounds().width();
    const auto seen = shot->pixel(int((circle.x() + 5) * scale), int((circle.y() + circle.height() / 2) * scale));
    const auto green = *vq::colorWithHexString(vq::kBusColorGreen);
    EXPECT_NEAR(seen.red, green.red, 0.02);
    EXPECT_NEAR(seen.green, green.green, 0.02);
    EXPECT_NEAR(seen.blue, green.blue, 0.02);
    const auto other = bus->dayView("2025-12-10")->circleView();
    const auto plain = other->convertRect(other->bounds(), nullptr);
    const auto unmarked = shot->pixel(int((plain.x() + 5) * scale), int((plain.y() + plain.height() / 2) * scale));
    EXPECT_GT(unmarked.red, 0.9) << "the other days stay white";
}

TEST_F(SafetySbusScreenTest, AnEmptyDayShowsTheNoRecordRow)
{
    auto bus = openFromMineTab();
    touchDay(*bus, kEmptyDay);
    ASSERT_TRUE(waitForDay(*bus, kEmptyDay));
    auto cell = std::dynamic_pointer_cast<PretermitTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "12月11日");
    // An empty list still has a row, the no-record cell, and the height for zero records is 460.
    EXPECT_EQ(bus->heightForRowAtIndexPath(*bus->safeBusTableview(), {0, 0}), 460);
}

TEST_F(SafetySbusScreenTest, ARefusedTapChangesNothing)
{
    auto bus = openFromMineTab();
    const auto before = requestsFor(vq::kPathSafeCarStudent);
    // Tomorrow is a Sunday: the first day of the next week's page.
    swipeCalendar(*bus, true);
    touchDay(*bus, kTomorrow);
    loop().runUntilIdle();
    // The tap must leave no trace: no request, no selection and the timeline still under today's
    // label. selectedStr() is empty because opening on today does not count as choosing a day.
    EXPECT_EQ(requestsFor(vq::kPathSafeCarStudent), before);
    EXPECT_EQ(bus->selectedStr(), "");
    EXPECT_EQ(bus->timetext(), "");
    auto cell = std::dynamic_pointer_cast<AttendanceBusTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "12月13日");
}

TEST_F(SafetySbusScreenTest, AFutureSchoolDayRefusesTheTap)
{
    auto bus = openFromMineTab();
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    const auto before = requestsFor(vq::kPathSafeCarStudent);
    swipeCalendar(*bus, true);
    // The next week is in December too, so the date may already match; the idle run at the end of
    // waitForPlan then gives the new page's own plan time to arrive.
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    // Monday the 15th: a school day of the plan, but still to come.
    auto monday = bus->dayView("2025-12-15");
    ASSERT_TRUE(monday);
    // Status "0" is not a rest day, so the refusal that follows has to come from the day being in
    // the future.
    EXPECT_EQ(monday->status, "0");
    touchDay(*bus, "2025-12-15");
    loop().runUntilIdle();
    EXPECT_EQ(requestsFor(vq::kPathSafeCarStudent), before);
    EXPECT_EQ(bus->shownDay(), kToday);
    EXPECT_EQ(bus->selectedStr(), "");
    EXPECT_NE(monday->circleView()->backgroundColor(), *vq::colorWithHexString(vq::kBusColorGreen));
    auto cell = std::dynamic_pointer_cast<AttendanceBusTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "12月13日");
}

TEST_F(SafetySbusScreenTest, AStaleDayReplyIsDropped)
{
    auto bus = openFromMineTab();
    touchDay(*bus, kWholeDay);
    touchDay(*bus, kEmptyDay);
    // Opening asks once and each touch asks once more, which makes three requests. After they are
    // out, the idle run lets the replies land, and the one for the 12th must not replace the list
    // of the 11th.
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor(vq::kPathSafeCarStudent) >= 3; }));
    loop().runUntilIdle();
    EXPECT_EQ(bus->shownDay(), kEmptyDay);
    EXPECT_TRUE(bus->safeBusList().empty());
    auto cell = std::dynamic_pointer_cast<PretermitTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "12月11日");
}

TEST_F(SafetySbusScreenTest, AFailedDayShowsAnErrorWithARetryNeverNoRecords)
{
    auto bus = openFromMineTab();
    // An empty 500 carries no server message, so the general network text is expected.
    stub().forceReply(vq::kPathSafeCarStudent, forced("", 500, "text/plain"));
    touchDay(*bus, kWholeDay);
    ASSERT_TRUE(loop().runUntil([&] { return bus->showsDayError(); }));
    platform::testing::ScreenTester t{window};
    EXPECT_TRUE(t.shows("网络不给力哦！"));
    EXPECT_FALSE(t.shows(vq::kTextNoRecord));
    EXPECT_TRUE(bus->safeBusTableview()->isHidden());

    // The forced reply stays in place until cleared, so it has to go before the retry. The retry
    // asks for the 12th, the day that failed, and not for today.
    stub().clearForcedReply(vq::kPathSafeCarStudent);
    ASSERT_TRUE(t.tap("重新加载"));
    ASSERT_TRUE(loop().runUntil([&] { return !bus->showsDayError(); }));
    loop().runUntilIdle();
    EXPECT_EQ(bus->shownDay(), kWholeDay);
    EXPECT_EQ(stub().requestLog().last(vq::kPathSafeCarStudent)->queryValue("datetime"), kWholeDay);
    EXPECT_EQ(bus->safeBusList().size(), 7u);
}

// Opened offline, the page knows neither the day nor the month's rest days; the retry brings both.
TEST_F(SafetySbusScreenTest, TheRetryAlsoBringsBackTheRestDaysThatFailedWithTheDay)
{
    // Both failures are set before the screen opens, so neither the first day nor the first plan
    // gets through.
    stub().forceReply(vq::kPathSafeCarStudent, forced("", 500, "text/plain"));
    stub().forceReply(vq::kPathAttendanceVacations, forced("", 500, "text/plain"));
    auto bus = openFromMineTab();
    ASSERT_TRUE(loop().runUntil([&] { return bus->showsDayError(); }));
    loop().runUntilIdle();
    EXPECT_EQ(bus->dayView("2025-12-07")->status, "0") << "no plan came";

    stub().clearForcedReply(vq::kPathSafeCarStudent);
    stub().clearForcedReply(vq::kPathAttendanceVacations);
    platform::testing::ScreenTester t{window};
    ASSERT_TRUE(t.tap("重新加载"));
    // Day and plan are separate requests, so each gets its own wait and neither order is assumed.
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    ASSERT_TRUE(loop().runUntil([&] { return !bus->showsDayError(); }));
    loop().runUntilIdle();
    auto sunday = bus->dayView("2025-12-07");
    ASSERT_TRUE(sunday);
    EXPECT_EQ(sunday->status, "1");
    EXPECT_EQ(sunday->textLabel()->textColor(), *vq::colorWithHexString(vq::kColorRestDay));
    const auto before = requestsFor(vq::kPathSafeCarStudent);
    touchDay(*bus, "2025-12-07");
    loop().runUntilIdle();
    EXPECT_EQ(requestsFor(vq::kPathSafeCarStudent), before) << "a rest day takes no tap";
}

TEST_F(SafetySbusScreenTest, ConfirmingTheArrivalHomeSendsTheDayAndReachesHome)
{
    auto bus = openFromMineTab();
    platform::testing::ScreenTester t{window};
    scrollToFoot(*bus);
    ASSERT_TRUE(t.tap("确认到家"));
    // Today opens with four records, as AFailedConfirmationShowsNothingAndChangesNothing shows, so
    // five means that the arrival home has been added.
    ASSERT_TRUE(loop().runUntil([&] { return bus->safeBusList().size() == 5; }));
    t.pumpUntilIdle();
    EXPECT_FALSE(t.shows("确认到家"));
    const auto sent = stub().requestLog().last(vq::kPathSafeCarUpdateInfo);
    ASSERT_TRUE(sent);
    EXPECT_NE(sent->body.find(R"("datetime":"2025-12-13")"), std::string::npos);
    auto cell = std::dynamic_pointer_cast<AttendanceBusTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->confirmWidth(), 0);
    EXPECT_EQ(cell->homeLabel()->backgroundColor(), *vq::colorWithHexString(vq::kBusColorGreen));
    // Confirming also makes today the chosen day, though no day was touched.
    EXPECT_EQ(bus->selectedStr(), kToday);
}

// One tap is one confirmation on the wire; a failed one may be tapped again.
TEST_F(SafetySbusScreenTest, ASecondTapWhileTheConfirmationIsOnItsWaySendsNothing)
{
    auto bus = openFromMineTab();
    platform::testing::ScreenTester t{window};
    stub().forceReply(vq::kPathSafeCarUpdateInfo, forced(R"({"return_code":"1","error_code":"1","error_msg":"确认失败，请稍后再试"})"));
    scrollToFoot(*bus);
    ASSERT_TRUE(t.tap("确认到家"));
    // A tap sends nothing while confirmingHome() is true. A refusal has to set it back, or the
    // next tap would go nowhere.
    ASSERT_TRUE(loop().runUntil([&] { return !bus->confirmingHome(); }));

    vq::server::ForcedReply slow;
    slow.body = R"({"return_code":"0"})";
    // The delay keeps the reply open long enough for both taps to fall inside the same
    // confirmation.
    slow.delaySeconds = 0.3;
    stub().forceReply(vq::kPathSafeCarUpdateInfo, slow);
    settle();
    ASSERT_TRUE(t.tap("确认到家"));
    ASSERT_TRUE(t.tap("确认到家")) << "the button is still there while the reply is awaited";
    // The wait accepts more than five records so that a doubled home record ends it too; the exact
    // check below would then fail.
    ASSERT_TRUE(loop().runUntil([&] { return bus->safeBusList().size() >= 5; }));
    loop().runUntilIdle();
    EXPECT_EQ(requestsFor(vq::kPathSafeCarUpdateInfo), 2u) << "the failed one and one for the two taps";
    EXPECT_EQ(bus->safeBusList().size(), 5u) << "one home record";
}

// A refused confirmation goes by in silence: no overlay, the day as it was, the button still there.
TEST_F(SafetySbusScreenTest, AFailedConfirmationShowsNothingAndChangesNothing)
{
    auto bus = openFromMineTab();
    stub().forceReply(vq::kPathSafeCarUpdateInfo, forced(R"({"return_code":"1","error_code":"1","error_msg":"确认失败，请稍后再试"})"));
    platform::testing::ScreenTester t{window};
    scrollToFoot(*bus);
    ASSERT_TRUE(t.tap("确认到家"));
    ASSERT_TRUE(loop().runUntil([&] { return !bus->confirmingHome(); }));
    t.pumpUntilIdle();
    EXPECT_FALSE(t.showsTextContaining("确认失败"));
    EXPECT_FALSE(platform::ui::ProgressHUD::HUDForView(bus->view()));
    EXPECT_EQ(bus->safeBusList().size(), 4u);
    EXPECT_TRUE(t.shows("确认到家"));
}

TEST_F(SafetySbusScreenTest, AConfirmationForADayNoLongerShownIsDropped)
{
    auto bus = openFromMineTab();
    vq::server::ForcedReply slow;
    slow.body = R"({"return_code":"0"})";
    slow.delaySeconds = 0.3;
    stub().forceReply(vq::kPathSafeCarUpdateInfo, slow);
    // Calling confirmHome() directly sends the confirmation for today without scrolling to the
    // button. The 0.3 second delay leaves room to touch the 11th before the reply comes back, and
    // a late home record must not land in that day's empty list.
    bus->confirmHome();
    touchDay(*bus, kEmptyDay);
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor(vq::kPathSafeCarUpdateInfo) == 1; }));
    loop().runUntilIdle();
    EXPECT_EQ(bus->shownDay(), kEmptyDay);
    EXPECT_TRUE(bus->safeBusList().empty());
}

TEST_F(SafetySbusScreenTest, APushWhileShowingAnotherDayMovesEverythingToToday)
{
    auto bus = openFromMineTab();
    touchDay(*bus, kWholeDay);
    ASSERT_TRUE(waitForDay(*bus, kWholeDay));
    // Opening may have posted notices of its own, so the later check compares with this count and
    // not with zero.
    const int noticesBefore = busNotices;

    auto delegate = vq::AppDelegate::make();
    // The screen is already on show, so the push has to reuse it: it goes back to today, the push
    // default is cleared and the stored messages of service type "7" are gone, since what they
    // announce is now in view.
    delegate->receiveRemoteNotification(platform::Json{{"payload", {{"service_type", "7"}, {"operate_type", "1"}}}}, false);
    ASSERT_TRUE(waitForDay(*bus, kToday));
    EXPECT_FALSE(window->rootViewController()->presentedViewController()) << "no second bus screen over this one";
    EXPECT_EQ(busDefault(vq::kUserDefaultPush), "");
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("7", std::nullopt).empty());
    EXPECT_GT(busNotices, noticesBefore);
    EXPECT_EQ(bus->selectedStr(), kToday);
    auto cell = std::dynamic_pointer_cast<AttendanceBusTableViewCell>(row(*bus));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "12月13日");
    EXPECT_EQ(bus->dayView(kToday)->circleView()->backgroundColor(),
        *vq::colorWithHexString(vq::kBusColorGreen));
}

TEST_F(SafetySbusScreenTest, ARefreshWithoutABusPushDoesNothing)
{
    auto bus = openFromMineTab();
    const auto before = requestsFor(vq::kPathSafeCarStudent);
    // No push came before, so this notification has nothing to act on and must not reload the day.
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationForegroundRefreshUI);
    loop().runUntilIdle();
    EXPECT_EQ(requestsFor(vq::kPathSafeCarStudent), before);
}

TEST_F(SafetySbusScreenTest, BackFromTheMineTabPops)
{
    auto bus = openFromMineTab();
    // The same method serves both ways in. Pushed from the mine tab, the screen pops to the tab's
    // root; after openFromPush, which marks it with setIspush, the presented stack is dismissed
    // instead.
    bus->leftclike();
    settle();
    EXPECT_EQ(navigation->topViewController(), mineRoot);
    EXPECT_EQ(busDefault(vq::kUserDefaultSafeBus), "");
}

TEST_F(SafetySbusScreenTest, BackFromAPushOpenedScreenDismissesAndClearsTheMessages)
{
    auto bus = openFromPush();
    vq::GeTuiResultModel message;
    // Stored after the screen has opened, so it is the way back that has to delete it. Leaving
    // also posts exactly one more bus notice.
    message.service_type = "7";
    message.operate_type = "1";
    message.item_id = "bus-message";
    vq::DBBusinessUtil::insertGeTuiInfoToDB(message);
    const int noticesBefore = busNotices;
    bus->leftclike();
    settle();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("7", std::nullopt).empty());
    EXPECT_EQ(busNotices, noticesBefore + 1);
}

TEST_F(SafetySbusScreenTest, TheCalendarItemOpensTheMonthAndADayClosesIt)
{
    auto bus = openFromMineTab();
    bus->calendarbig();
    EXPECT_FALSE(bus->weekModeEnabled());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(bus->todayView()->isHidden());
    EXPECT_FALSE(bus->titleView()->isHidden());
    // 460 is the month height of the 375 by 667 row in the SafetySbusScreenSizes table, as 107 is
    // its week height.
    EXPECT_EQ(bus->calendarHeight(), 460);
    EXPECT_EQ(menuTitle(*bus), "2025年12月");
    touchDay(*bus, kWholeDay);
    // Checked before waiting for the reply: the calendar closes with the touch, not when the day's
    // records arrive.
    EXPECT_TRUE(bus->weekModeEnabled());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(bus->todayView()->isHidden());
    ASSERT_TRUE(waitForDay(*bus, kWholeDay));
}

TEST_F(SafetySbusScreenTest, ADayPickedInTheMonthOpensItsOwnWeekWithTheDayChosen)
{
    auto bus = openFromMineTab();
    bus->calendarbig();
    touchDay(*bus, "2025-12-02");
    ASSERT_TRUE(waitForDay(*bus, "2025-12-02"));
    ASSERT_TRUE(bus->weekModeEnabled());
    // The 2nd lies in the week from 30 November to 6 December, so neither today nor any other day
    // from the 7th on belongs on the page.
    auto picked = bus->dayView("2025-12-02");
    ASSERT_TRUE(picked) << "the strip shows the picked day's week";
    EXPECT_FALSE(bus->dayView(kToday)) << "not this week's";
    const auto strip = bus->calendarContentView()->convertRect(bus->calendarContentView()->bounds(), nullptr);
    // Finding the cell is not enough, as its week could lie outside the strip's visible part; the
    // circle has to be within the strip on all four sides.
    const auto circle = picked->circleView()->convertRect(picked->circleView()->bounds(), nullptr);
    EXPECT_GE(circle.minY(), strip.minY());
    EXPECT_LE(circle.maxY(), strip.maxY());
    EXPECT_GE(circle.minX(), strip.minX());
    EXPECT_LE(circle.maxX(), strip.maxX());
    EXPECT_EQ(picked->circleView()->backgroundColor(), *vq::colorWithHexString(vq::kBusColorGreen));
}

TEST_F(SafetySbusScreenTest, TheDaysLookByWhatTheyAre)
{
    // A plan without rest days: today, a Saturday, is a school day here.
    stub().forceReply(vq::kPathAttendanceVacations, forced(R"({"return_code":"0","data":[{"_id":"plan","date":"2025-12","vacations":[]}]})"));
    auto bus = openFromMineTab();
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    // Opening shows today without choosing it. This call chooses it, which the green circle and
    // black number below depend on.
    bus->goTodayClike();
    ASSERT_TRUE(waitForDay(*bus, kToday));
    const auto colour = [](const char* hex) { return *vq::colorWithHexString(hex); };
    auto today = bus->dayView(kToday);
    EXPECT_EQ(today->textLabel()->text(), "今天");
    EXPECT_EQ(today->textLabel()->textColor(), platform::Color::black()) << "chosen as well: black";
    EXPECT_EQ(today->circleView()->backgroundColor(), colour(vq::kBusColorGreen));
    EXPECT_EQ(today->circleView()->borderColor(), colour(vq::kColorAccent));
    auto plain = bus->dayView("2025-12-09");
    EXPECT_EQ(plain->textLabel()->text(), "9");
    EXPECT_EQ(plain->circleView()->backgroundColor(), colour("#FFFFFF"));
    EXPECT_EQ(plain->circleView()->borderColor(), colour(vq::kColorRule));
    EXPECT_TRUE(plain->dotView()->isHidden());
}

TEST_F(SafetySbusScreenTest, ARestDayOfTheMonthPlanRefusesTheTap)
{
    auto bus = openFromMineTab();
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    EXPECT_EQ(stub().requestLog().last(vq::kPathAttendanceVacations)->queryValue("date"), "2025-12");
    const auto before = requestsFor(vq::kPathSafeCarStudent);
    // The plan rests on weekends: Sunday the 7th is on this week's page.
    auto sunday = bus->dayView("2025-12-07");
    ASSERT_TRUE(sunday);
    EXPECT_EQ(sunday->status, "1");
    EXPECT_EQ(sunday->textLabel()->textColor(), *vq::colorWithHexString(vq::kColorRestDay));
    EXPECT_EQ(sunday->circleView()->backgroundColor(), platform::Color::clear());
    touchDay(*bus, "2025-12-07");
    loop().runUntilIdle();
    EXPECT_EQ(requestsFor(vq::kPathSafeCarStudent), before);
    EXPECT_EQ(bus->selectedStr(), "");
    EXPECT_EQ(bus->shownDay(), kToday);
    EXPECT_NE(sunday->circleView()->backgroundColor(), *vq::colorWithHexString(vq::kBusColorGreen));
}

TEST_F(SafetySbusScreenTest, ARestDayIsWhatThePlanSaysNotTheWeekday)
{
    // Friday the 12th is a holiday ("2") in this plan.
    stub().forceReply(vq::kPathAttendanceVacations,
        forced(R"({"return_code":"0","data":[{"_id":"plan","date":"2025-12","vacations":[{"day":"11","status":"0"},{"day":"12","status":"2"}]}]})"));
    auto bus = openFromMineTab();
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    const auto before = requestsFor(vq::kPathSafeCarStudent);
    // The plan overrules the weekday: status "2" refuses the tap on a Friday, while the 11th with
    // "0" opens as usual further down.
    EXPECT_EQ(bus->dayView(kWholeDay)->status, "2");
    touchDay(*bus, kWholeDay);
    loop().runUntilIdle();
    EXPECT_EQ(requestsFor(vq::kPathSafeCarStudent), before);
    EXPECT_EQ(bus->shownDay(), kToday);
    bus->calendarbig();
    touchDay(*bus, kWholeDay);
    EXPECT_FALSE(bus->weekModeEnabled()) << "a refused tap leaves the month open";
    touchDay(*bus, kEmptyDay);
    EXPECT_TRUE(bus->weekModeEnabled());
    ASSERT_TRUE(waitForDay(*bus, kEmptyDay));
}

TEST_F(SafetySbusScreenTest, TheCalendarPagesWeeksAndMonthsAndAsksForEachPagesPlan)
{
    auto bus = openFromMineTab();
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    // Week mode: a page is a week, Sunday first.
    ASSERT_TRUE(bus->dayView("2025-12-07"));
    EXPECT_FALSE(bus->dayView("2025-12-14"));
    swipeCalendar(*bus, true);
    ASSERT_TRUE(bus->dayView("2025-12-14"));
    EXPECT_FALSE(bus->dayView("2025-12-13"));
    EXPECT_EQ(stub().requestLog().last(vq::kPathAttendanceVacations)->queryValue("date"), "2025-12");
    // One swipe has reached the week of the 14th; two more go past the 21st to the 28th.
    swipeCalendar(*bus, true);
    swipeCalendar(*bus, true);
    // The week of 28 December runs into January: its plan is asked for.
    EXPECT_EQ(stub().requestLog().last(vq::kPathAttendanceVacations)->queryValue("date"), "2026-01");
    ASSERT_TRUE(waitForPlan(*bus, "2026-01"));

    // Month mode: a page is a month, titled above.
    bus->calendarbig();
    // The month opens on January, the month whose plan the week asked for, and not on December,
    // where the week begins.
    EXPECT_EQ(menuTitle(*bus), "2026年1月");
    ASSERT_TRUE(bus->dayView("2026-01-31"));
    EXPECT_EQ(bus->dayView("2026-01-01")->status, "2") << "the fixture's New Year holiday";
    swipeCalendar(*bus, false);
    EXPECT_EQ(menuTitle(*bus), "2025年12月");
    EXPECT_EQ(stub().requestLog().last(vq::kPathAttendanceVacations)->queryValue("date"), "2025-12");
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    ASSERT_TRUE(bus->dayView("2025-12-01"));
    EXPECT_TRUE(bus->dayView("2025-12-31"));
    EXPECT_EQ(bus->dayView("2025-12-06")->status, "1");
    swipeCalendar(*bus, true);
    EXPECT_EQ(menuTitle(*bus), "2026年1月");
}

TEST_F(SafetySbusScreenTest, PagingAwayAndBackWhileAPlanIsSlowEndsOnThePagesPlan)
{
    auto bus = openFromMineTab();
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    bus->calendarbig();
    vq::server::ForcedReply slow;
    slow.body = R"({"return_code":"0","data":[{"_id":"plan","date":"2026-01","vacations":[{"day":"01","status":"2"}]}]})";
    slow.delaySeconds = 0.3;
    stub().forceReply(vq::kPathAttendanceVacations, slow);
    const auto before = requestsFor(vq::kPathAttendanceVacations);
    swipeCalendar(*bus, true);
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor(vq::kPathAttendanceVacations) == before + 1; }));
    // The slow reply is lifted only after January's request is logged. January therefore keeps its
    // 0.3 second delay, while December gets the ordinary answer and can finish first.
    stub().clearForcedReply(vq::kPathAttendanceVacations);
    swipeCalendar(*bus, false);
    ASSERT_TRUE(loop().runUntil([&] { return requestsFor(vq::kPathAttendanceVacations) == before + 2; }));
    loop().runUntilIdle();
    EXPECT_EQ(menuTitle(*bus), "2025年12月");
    ASSERT_TRUE(bus->holidaymodel());
    // January's plan may still arrive during the idle run; if it were applied, the date would read
    // 2026-01 and the 6th would lose its rest status.
    EXPECT_EQ(bus->holidaymodel()->date, "2025-12") << "the plan of the month in view";
    EXPECT_EQ(bus->dayView("2025-12-06")->status, "1");
}

TEST_F(SafetySbusScreenTest, TheTodayButtonComesBackToToday)
{
    auto bus = openFromMineTab();
    touchDay(*bus, kWholeDay);
    ASSERT_TRUE(waitForDay(*bus, kWholeDay));
    bus->calendarbig();
    platform::testing::ScreenTester t{window};
    ASSERT_TRUE(t.tap("回到今天"));
    ASSERT_TRUE(waitForDay(*bus, kToday));
    EXPECT_TRUE(bus->weekModeEnabled());
    EXPECT_EQ(bus->selectedStr(), kToday);
}

}

namespace {

// Expected layout for one screen size: week and month are the calendar heights in the two modes,
// and titleX is the left edge of the menu view.
struct BusScreenSizeRow {
    const char* name;
    platform::Size size;
    double week;
    double month;
    double titleX;
};

// The fixture already derives from a test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second ::testing::Test base.
class SafetySbusScreenSizes : public vqtest::SafetySbusScreenTest, public ::testing::WithParamInterface<BusScreenSizeRow> {};

TEST_P(SafetySbusScreenSizes, TheCalendarFollowsTheScreen)
{
    // Set after the fixture's SetUp has reset the screen and before the bus screen opens, so the
    // calendar is sized for this row from the start.
    platform::Screen::main().setSize(GetParam().size);
    auto bus = openFromMineTab();
    EXPECT_EQ(bus->calendarHeight(), GetParam().week);
    bus->calendarbig();
    EXPECT_EQ(bus->calendarHeight(), GetParam().month);
    EXPECT_EQ(bus->menuView()->frame().x(), GetParam().titleX);
    platform::Screen::main().reset();
}

// The two 320-wide screens share a week height of 100 but differ in the month, 330 against 420, so
// the month height depends on the screen's height too.
INSTANTIATE_TEST_SUITE_P(Screens, SafetySbusScreenSizes, ::testing::Values(
    BusScreenSizeRow{"Small", {320, 480}, 100, 330, 60},
    BusScreenSizeRow{"Phone568", {320, 568}, 100, 420, 60},
    BusScreenSizeRow{"Phone667", {375, 667}, 107, 460, 100},
    BusScreenSizeRow{"Phone736", {414, 736}, 113, 530, 100}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}

TEST_F(SafetySbusScreenTest, OneSwipeOfTheFingerTurnsOneWeek)
{
    auto bus = openFromMineTab();
    ASSERT_TRUE(waitForPlan(*bus, "2025-12"));
    ASSERT_TRUE(bus->dayView("2025-12-07"));
    // Past half a page the pager turns under the finger, which goes on moving the same way.
    platform::testing::ScreenTester fingers(window);
    // 260 points is well past the middle of a 375-point page, at 187.5, so the page turns while
    // the finger still has some way to go. The checks on both neighbours show that the rest of the
    // movement does not turn a second page: after this swipe the 14th is there and the 21st is
    // not.
    ASSERT_TRUE(fingers.swipe(bus->calendarContentView(), platform::testing::ScreenTester::Direction::Left, 260));
    loop().runUntilIdle();
    EXPECT_TRUE(bus->dayView("2025-12-14"));
    EXPECT_FALSE(bus->dayView("2025-12-21"));
    ASSERT_TRUE(fingers.swipe(bus->calendarContentView(), platform::testing::ScreenTester::Direction::Right, 260));
    loop().runUntilIdle();
    EXPECT_TRUE(bus->dayView("2025-12-07"));
    EXPECT_FALSE(bus->dayView("2025-11-30"));
}

/*
 * Checks the countdown on a resend label with a clock moved by hand, so that a minute passes
 * without waiting. The counts and their start times belong to TimerHelper itself, filed by key,
 * which is why they are reset around each test. A test starts a count, moves the clock, pumps the
 * main loop and then reads the label's text, colour and readiness for taps. Cancelling ends a
 * count but keeps its start time, and that time decides later whether the count may resume.
 */
#include "account/TimerHelper.h"
#include "platform/foundation/Date.h"
#include "tests/support/MainLoopFixture.h"
#include "kit/ColorHex.h"

using vq::TimerHelper;

namespace {

constexpr const char* kKey = TimerHelper::kRegisterKey;

class TimerHelperTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        TimerHelper::reset();
    }
    void TearDown() override
    {
        TimerHelper::reset();
        MainLoopTest::TearDown();
    }

    static std::shared_ptr<platform::ui::Label> idleLabel()
    {
        auto label = platform::ui::Label::make(TimerHelper::kIdleText);
        // Taps are switched on by hand, so finding them off later is the count's doing. The idle
        // colour is left unset for the same reason: expectIdle then proves that the helper painted
        // it.
        label->setUserInteractionEnabled(true);
        return label;
    }

    // Moving the clock alone changes no label; the pump lets the ticks that are due run.
    void seconds(double n)
    {
        clock->advance(n);
        loop().pump();
    }

    static void expectCounting(const platform::ui::Label& label, const std::string& text)
    {
        EXPECT_EQ(label.text(), text);
        EXPECT_FALSE(label.isUserInteractionEnabled());
        EXPECT_EQ(label.backgroundColor(), *vq::colorWithHexString(TimerHelper::kCountingColor));
    }

    static void expectIdle(const platform::ui::Label& label)
    {
        EXPECT_EQ(label.text(), TimerHelper::kIdleText);
        EXPECT_TRUE(label.isUserInteractionEnabled());
        EXPECT_EQ(label.backgroundColor(), *vq::colorWithHexString(TimerHelper::kIdleColor));
    }
};

}

TEST_F(TimerHelperTest, CountsFrom59To01ThenTheLabelCanBeTappedAgain)
{
    auto label = idleLabel();
    ASSERT_TRUE(TimerHelper::startTimerWithKey(kKey, label));
    // Pumped without moving the clock, so the first text is the full 59.
    loop().pump();
    expectCounting(*label, "重新发送(59)");
    seconds(1);
    expectCounting(*label, "重新发送(58)");
    seconds(48);
    expectCounting(*label, "重新发送(10)");
    seconds(9);
    expectCounting(*label, "重新发送(01)");
    // The label shows 59 less the seconds gone: 58 after 1, 10 after 49 and 01 after 58. At 59 it
    // turns idle, without showing 00.
    seconds(1);
    expectIdle(*label);
    seconds(5);
    expectIdle(*label);
}

TEST_F(TimerHelperTest, TheStartTimeIsRecordedInReferenceDateSeconds)
{
    EXPECT_EQ(TimerHelper::timeIntervalForKey(kKey), 0);
    TimerHelper::startTimerWithKey(kKey, idleLabel());
    // 978307200 is the number of seconds from the start of 1970 to the start of 2001, where the
    // reference date lies.
    EXPECT_DOUBLE_EQ(TimerHelper::timeIntervalForKey(kKey), platform::Date::now().secondsSince1970 - 978307200.0);
    TimerHelper::cancelTimerByKey(kKey);
    EXPECT_GT(TimerHelper::timeIntervalForKey(kKey), 0) << "a cancel keeps the start time";
}

TEST_F(TimerHelperTest, ARestartMovesTheCountToTheNewLabelAndFreezesTheOldOne)
{
    auto registration = idleLabel();
    auto recovery = idleLabel();
    TimerHelper::startTimerWithKey(kKey, registration);
    seconds(9);
    expectCounting(*registration, "重新发送(50)");
    TimerHelper::startTimerWithKey(kKey, recovery);
    loop().pump();
    expectCounting(*recovery, "重新发送(59)");
    seconds(30);
    expectCounting(*recovery, "重新发送(29)");
    expectCounting(*registration, "重新发送(50)");
    seconds(60);
    expectIdle(*recovery);
    // The old label is not reset when the count moves away: it keeps 50 and its counting look even
    // after the new one has run out.
    expectCounting(*registration, "重新发送(50)");
}

TEST_F(TimerHelperTest, AFailedRequestCancelsTheCountAtOnce)
{
    auto label = idleLabel();
    TimerHelper::startTimerWithKey(kKey, label);
    seconds(3);
    // A tick lands on the main loop just before the failure does.
    clock->advance(1);
    TimerHelper::cancelTimerByKey(kKey, label);
    // Read without pumping, so the cancel itself must reset the label; the seconds after it show
    // that the pending tick does not overwrite it.
    expectIdle(*label);
    seconds(5);
    expectIdle(*label);
}

TEST_F(TimerHelperTest, CancellingWithoutACountResetsTheLabelOnlyWhenNoOtherCountRuns)
{
    auto label = idleLabel();
    label->setText("something else");
    TimerHelper::cancelTimerByKey(kKey, label);
    expectIdle(*label);

    auto other = idleLabel();
    // A count under another key is enough to make the cancel leave this label alone.
    TimerHelper::startTimerWithKey("another", other);
    label->setText("something else");
    TimerHelper::cancelTimerByKey(kKey, label);
    EXPECT_EQ(label->text(), "something else");
}

TEST_F(TimerHelperTest, WithoutTheFlagOnlyACountWithTimeLeftResumes)
{
    auto label = idleLabel();
    EXPECT_FALSE(TimerHelper::timerCountDownWithKey(kKey, label, false)) << "never started";
    TimerHelper::startTimerWithKey(kKey, label);
    seconds(20.5);
    TimerHelper::cancelTimerByKey(kKey);
    auto resumed = idleLabel();
    ASSERT_TRUE(TimerHelper::timerCountDownWithKey(kKey, resumed, false));
    loop().pump();
    // 20.5 seconds after the start 38.5 are left, shown as 39. Another 40 bring the total to 60.5,
    // past the 59 of a count, so a later resume is refused unless forced.
    expectCounting(*resumed, "重新发送(39)");
    seconds(40);
    expectIdle(*resumed);
    // Cancelled first, so the refusal that follows rests on the start time and not on a count
    // still running.
    TimerHelper::cancelTimerByKey(kKey);
    EXPECT_FALSE(TimerHelper::timerCountDownWithKey(kKey, idleLabel(), false)) << "more than 59 s since the start";
    EXPECT_TRUE(TimerHelper::timerCountDownWithKey(kKey, idleLabel(), true)) << "forced";
}

/*
 * Checks a set of message queues kept per alias: a sent payload waits under its alias until a take
 * drains that whole queue, and a take on an empty queue can itself wait. Tests pass a zero wait to
 * read only what is already there, and each builds its own channel, so nothing carries over.
 */
#include "server/PushChannel.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using vq::server::PushChannel;

TEST(PushChannel, TakesEverythingQueuedForTheAliasInOrder)
{
    PushChannel channel;
    ASSERT_TRUE(channel.send("a", "1"));
    ASSERT_TRUE(channel.send("b", "x"));
    ASSERT_TRUE(channel.send("a", "2"));
    EXPECT_EQ(channel.take("a", std::chrono::milliseconds(0), {}), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(channel.queued("a"), 0u);
    EXPECT_EQ(channel.queued("b"), 1u);
}

TEST(PushChannel, EmptyWaitEndsWhenAbandoned)
{
    PushChannel channel;
    // An hour's wait, let go at once: a stopping server never hangs on a poll.
    EXPECT_TRUE(channel.take("a", std::chrono::hours(1), [] { return true; }).empty());
}

TEST(PushChannel, FullQueueRefusesMore)
{
    PushChannel channel;
    for (std::size_t i = 0; i < PushChannel::kMaxQueued; ++i)
        ASSERT_TRUE(channel.send("a", std::to_string(i)));
    EXPECT_FALSE(channel.send("a", "one too many"));
    EXPECT_TRUE(channel.send("b", "other aliases unaffected"));
    EXPECT_EQ(channel.take("a", std::chrono::milliseconds(0), {}).size(), PushChannel::kMaxQueued);
}

}

namespace {

TEST(PushChannel, ANewerPollOfTheAliasReleasesTheOlderOneSoNothingIsLostToIt)
{
    PushChannel channel;
    // A poll the device gave up on, still waiting on the server.
    auto older = std::async(std::launch::async, [&channel] { return channel.take("a", std::chrono::hours(1), {}); });
    // The second take must come after the older one is registered as waiting; otherwise it would
    // have nothing to release, and the older one would then wait out its hour.
    while (!channel.isPolled("a"))
        std::this_thread::yield();
    EXPECT_TRUE(channel.take("a", std::chrono::milliseconds(0), {}).empty());
    ASSERT_EQ(older.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(older.get().empty());
    EXPECT_FALSE(channel.isPolled("a"));
    // With both polls ended, this payload has to stay queued for the next take instead of going to
    // the poll that was given up.
    ASSERT_TRUE(channel.send("a", "after"));
    EXPECT_EQ(channel.take("a", std::chrono::milliseconds(0), {}), (std::vector<std::string>{"after"}));
}

TEST(PushChannel, TheChannelsLimitsHoldForEverySender)
{
    PushChannel channel;
    EXPECT_FALSE(channel.send("", "x"));
    // The limits are inclusive: one character or byte over is refused here and below, while
    // exactly the maximum of both is accepted.
    EXPECT_FALSE(channel.send(std::string(PushChannel::kMaxAliasLength + 1, 'a'), "x"));
    EXPECT_FALSE(channel.send("a", std::string(PushChannel::kMaxPayloadBytes + 1, 'x')));
    EXPECT_TRUE(channel.send(std::string(PushChannel::kMaxAliasLength, 'a'), std::string(PushChannel::kMaxPayloadBytes, 'x')));
    EXPECT_EQ(channel.queued("a"), 0u);
}

}

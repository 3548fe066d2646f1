#include "server/PushChannel.h"

#include <gtest/gtest.h>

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

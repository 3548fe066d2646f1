/*
 * Checks that the main loop's thread and the network thread run with the short scheduler turn, and
 * that asking for it leaves a thread's policy and niceness alone.
 */
#include "platform/foundation/ShortTurns.h"
#include "platform/net/HttpClient.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace platform;

namespace {

// Reads the calling thread's attributes, so the result depends on where it is called. If they
// can't be read it gives default ones.
SchedulingAttributes currentAttributes()
{
    return currentSchedulingAttributes().value_or(SchedulingAttributes{});
}

constexpr std::uint64_t kShortTurnNanoseconds = std::chrono::nanoseconds(kShortTurn).count();

// A request body whose reader notes the turn of the thread that reads it: the network thread.
class TurnNotingBuffer : public std::streambuf {
public:
    std::atomic<std::uint64_t> readerTurn{0};

protected:
    // Runs on whichever thread reads the body, which is how the test gets to look inside the
    // network thread. The first call notes the turn and offers one byte; the next one, after that
    // byte is used up, reports the end.
    int_type underflow() override
    {
        if (m_given)
            return traits_type::eof();
        m_given = true;
        readerTurn = currentAttributes().runtime;
        setg(m_byte, m_byte, m_byte + 1);
        return traits_type::to_int_type(m_byte[0]);
    }

private:
    char m_byte[1] = {'x'};
    bool m_given = false;
};

struct TurnNotingStream : std::istream {
    // The base receives the buffer's address before the buffer is constructed, which works because
    // istream's constructor merely stores the pointer.
    TurnNotingStream() : std::istream(&buffer) {}
    TurnNotingBuffer buffer;
};

}

class ShortTurnsTest : public vqtest::StandInServerTest {};

TEST_F(ShortTurnsTest, TheMainLoopAndTheNetworkThreadTakeShortTurns)
{
    EXPECT_EQ(currentAttributes().runtime, kShortTurnNanoseconds) << "the main loop's thread";

    stub().forceReply("/vq/echo", vqtest::reply(200, "{}"));
    auto body = std::make_shared<TurnNotingStream>();
    HttpRequest request;
    request.url = stub().url("/vq/echo");
    request.method = "POST";
    request.bodyStream = body;
    bool done = false;
    HttpClient::shared().start(request, [&done](const HttpResponse&, const std::optional<HttpError>&) { done = true; });
    ASSERT_TRUE(loop().runUntil([&done] { return done; }));
    EXPECT_EQ(body->buffer.readerTurn.load(), kShortTurnNanoseconds) << "the network thread";
}

TEST(ShortTurns, KeepTheThreadsPolicyAndNiceness)
{
    // A thread of its own, since niceness set by thread id lasts as long as the thread and an
    // unprivileged process usually can't lower it again. The value 5 differs from the usual 0, so
    // a reset would be noticed.
    std::thread([] {
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5), 0);
        takeShortTurns();
        const auto attributes = currentAttributes();
        EXPECT_EQ(attributes.policy, static_cast<std::uint32_t>(SCHED_OTHER));
        EXPECT_EQ(attributes.nice, 5);
        EXPECT_EQ(attributes.runtime, kShortTurnNanoseconds);
    }).join();
}

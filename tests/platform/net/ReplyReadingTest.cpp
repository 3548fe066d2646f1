/*
 * Sends requests through the session manager's sendReading and records on which thread, and how
 * often, the reading, the step it returns and the failure callback run.
 */
#include "platform/net/HttpSessionManager.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using vqtest::reply;

// A reply read off the main thread: the reading sees the accepted bytes on another thread, small
// and large alike, and the main thread runs only the step it returns, once; a refused reply
// reaches failure on the main thread and is never read.
class ReplyReadingTest : public vqtest::StandInServerTest {};

TEST_F(ReplyReadingTest, TheMainThreadGetsWhatWasReadElsewhere)
{
    struct Case {
        std::string name;
        int status;
        std::size_t bytes;
        bool read;
    };
    // The second size is four times the share the network thread reads itself, so the case takes
    // the path for large replies; the result must look the same from outside.
    const std::vector<Case> cases{
        {"small reply", 200, 300, true},
        {"reply over the network thread's share", 200, HttpClient::kReadOnNetworkThreadBytes * 4, true},
        {"refused status", 500, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A JSON array holding one string, which adds four characters: 300 becomes a body of 304
        // bytes.
        const std::string body = "[\"" + std::string(c.bytes, 'x') + "\"]";
        stub().forceReply("/vq/read", reply(c.status, body));
        // Starts as true so that a reading that did not run cannot pass for one off the main
        // thread. It and the counter are atomic because another thread writes them; the plain
        // variables below belong to the main thread.
        std::atomic<bool> readOnMain{true};
        std::atomic<int> reads{0};
        int steps = 0;
        bool stepOnMain = false;
        std::optional<std::size_t> handedOver;
        std::optional<HttpError> refused;
        HttpSessionManager().sendReading("GET", stub().url("/vq/read"), Json::object(),
            [&](const HttpResponse& response) -> std::function<void()> {
                readOnMain = RunLoop::main().isCurrentThread();
                ++reads;
                // The size is copied into the step, which runs later on the main thread and so
                // does not depend on the response reference.
                return [&, size = response.body.size()] {
                    stepOnMain = RunLoop::main().isCurrentThread();
                    handedOver = size;
                    ++steps;
                };
            },
            [&](const HttpError& error) {
                stepOnMain = RunLoop::main().isCurrentThread();
                refused = error;
                ++steps;
            });
        ASSERT_TRUE(loop().runUntil([&] { return steps > 0; }));
        // Runs whatever is still queued, so a second step or a late failure would show in the
        // count.
        ASSERT_TRUE(loop().runUntilIdle());
        EXPECT_EQ(steps, 1);
        EXPECT_TRUE(stepOnMain);
        if (c.read) {
            EXPECT_EQ(reads, 1);
            EXPECT_FALSE(readOnMain);
            EXPECT_EQ(handedOver, body.size());
        } else {
            EXPECT_EQ(reads, 0);
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->status, c.status);
        }
    }
}

#include "platform/devices/LongPollPushTransport.h"
#include "platform/foundation/Log.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kChannel = "/push/channel";
constexpr const char* kDeviceToken = "token-device";

// One answer that must count as a failed poll. A 200 status is not enough to pass: the body must
// also parse and hold a list.
struct FailureCase {
    const char* name;
    int status;
    const char* body;
};

class PushBackOffTest : public vqtest::StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        stub().accessTokens().add(kDeviceToken, {{"parent-7", "", ""}});
        platform::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override
    {
        // The transport is null if a test ends before open(). Closing comes first because its
        // callback captures this fixture; the log sink does too, so it is removed before the
        // fixture goes away.
        if (transport)
            transport->close();
        platform::Log::setSink(nullptr);
        StandInServerTest::TearDown();
    }

    void open(const std::string& baseUrl)
    {
        transport = platform::LongPollPushTransport::create(baseUrl, [] { return std::string(kDeviceToken); }, 5);
        transport->open("parent-7", [this](std::string payload) {
            payloads.push_back(std::move(payload));
            if (onPayload)
                onPayload();
        });
    }

    // Walks the virtual clock a second at a time; returns how many polls started on the way
    // (the one that open() started counts when it is still to be answered). Polls are counted as
    // they start: a refused connection may fail before the loop is looked at again.
    int pollsOver(int seconds)
    {
        // Right after open() one poll has started and is in flight, so the base is 1 - 1 = 0 and
        // the poll at 0 s is counted. Between polls nothing is subtracted, so a later call counts
        // only new ones.
        const auto before = transport->pollsStarted() - (transport->isPolling() ? 1 : 0);
        for (int second = 0; second < seconds; ++second) {
            // The poll must end before time moves, because the next pause runs from its failure.
            // The -1 matches no expected count, so a hung poll also fails the caller's check.
            if (!settle())
                return -1;
            clock->advance(1);
        }
        return settle() ? static_cast<int>(transport->pollsStarted() - before) : -1;
    }

    bool settle()
    {
        const bool ended = loop().runUntil([this] { return !transport->isPolling(); });
        EXPECT_TRUE(ended) << "a poll never ended";
        return ended;
    }

    std::size_t linesWith(const std::string& text) const
    {
        // Counts matching lines, not occurrences: a line holding the text twice adds one.
        std::size_t count = 0;
        for (const auto& line : logLines)
            count += line.find(text) != std::string::npos;
        return count;
    }

    std::shared_ptr<platform::LongPollPushTransport> transport;
    std::vector<std::string> payloads;
    std::function<void()> onPayload;
    std::vector<std::string> logLines;
};

class PushBackOffOnBadAnswers : public PushBackOffTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PushBackOffOnBadAnswers, RetriesDoubleFromOneSecondToAMinuteAndLogTheRunOnce)
{
    const FailureCase& c = GetParam();
    stub().forceReply(kChannel, vqtest::reply(c.status, c.body));
    open(stub().baseUrl());
    // Polls at 0, 1, 3, 7, 15, 31, 63 s, then once a minute: 123, 183, ..., 543.
    EXPECT_EQ(pollsOver(600), 15) << c.name;
    // The pauses run 1, 2, 4, 8, 16, 32 and then stay at the cap, where doubling would give 64.
    EXPECT_EQ(transport->retryDelay(), platform::LongPollPushTransport::kMaxRetryDelaySeconds);
    EXPECT_EQ(linesWith("push: channel poll failed"), 1u) << c.name;
    EXPECT_TRUE(payloads.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, PushBackOffOnBadAnswers,
    ::testing::Values(FailureCase{"error status", 500, "{}"}, FailureCase{"empty body", 200, ""},
        FailureCase{"malformed body", 200, "{\"payloads\":"}, FailureCase{"not a list", 200, "{\"payloads\":7}"},
        FailureCase{"empty at once", 204, ""}),
    [](const auto& testInfo) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "empty body"
        // becomes "empty_body".
        std::string name = testInfo.param.name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

TEST_F(PushBackOffTest, ResumingPollsAtOnceInsteadOfWaitingOutTheRetryPause)
{
    stub().forceReply(kChannel, vqtest::reply(500, "{}"));
    open(stub().baseUrl());
    EXPECT_EQ(pollsOver(8), 4) << "polls at 0, 1, 3 and 7 s";
    // The next retry waits 8 s; a resume polls now.
    const auto before = transport->pollsStarted();
    transport->resume();
    EXPECT_EQ(transport->pollsStarted(), before + 1);
    ASSERT_TRUE(settle());
    // A resume while a poll is in flight starts no second one.
    stub().clearForcedReply(kChannel);
    // The resumed poll failed as well, and the pause after it is at most 16 s, so this step
    // reaches the retry. With the forced reply gone that poll stays open, as the second resume
    // needs.
    clock->advance(16);
    loop().pump();
    ASSERT_TRUE(transport->isPolling());
    const auto polling = transport->pollsStarted();
    transport->resume();
    EXPECT_EQ(transport->pollsStarted(), polling);
}

// A loopback port held by a socket that never listens: connections to it are refused, and no
// other server of a parallel run can take it meanwhile.
class RefusingPort {
public:
    RefusingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which lets the system pick a free one;
        // getsockname then reads it back. On failure port() stays 0, which the test checks for.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST_F(PushBackOffTest, ARefusedConnectionBacksOffTheSameWay)
{
    RefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    open("http://127.0.0.1:" + std::to_string(refusing.port()));
    EXPECT_EQ(pollsOver(600), 15);
    EXPECT_EQ(linesWith("push: channel poll failed"), 1u);
}

TEST_F(PushBackOffTest, AGoodAnswerEndsTheRunSoTheNextFailureWaitsOneSecondAgain)
{
    stub().forceReply(kChannel, vqtest::reply(500, "{}"));
    open(stub().baseUrl());
    EXPECT_EQ(pollsOver(5), 3) << "polls at 0, 1 and 3 s";
    // retryDelay() is the pause the next failure will get, not the one now running.
    EXPECT_EQ(transport->retryDelay(), 8) << "the third failure waits 4 s, a fourth would wait 8";

    // The retry at 7 s gets a payload; the poll that follows at once fails again.
    stub().forceReply(kChannel, vqtest::reply(200, R"({"payloads":["{\"n\":1}"]})"));
    // Swapped inside the payload callback, because the next poll follows at once and would
    // otherwise get the same payload again.
    onPayload = [this] { stub().forceReply(kChannel, vqtest::reply(500, "{}")); };
    clock->advance(2);
    settle();
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(linesWith("push: channel answers again after 3 failed polls"), 1u);
    EXPECT_EQ(linesWith("push: channel poll failed"), 2u) << "one line per run";
    EXPECT_EQ(transport->retryDelay(), 2) << "the new run's first pause was 1 s";
    // The clock stands at 7 s here: the pause of 1 s leads to 8 s, the pause of 2 s to 10 s.
    EXPECT_EQ(pollsOver(3), 2) << "polls at 8 and 10 s";
}

}

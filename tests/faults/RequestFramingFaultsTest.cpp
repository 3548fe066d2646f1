// Requests whose body's end is ambiguous or broken, sent to the stand-in through its real HTTP
// stack: each is refused with 400 as soon as the fault shows, never served and never waited on;
// well-framed bodies of the same shapes are served.
#include "server/StandInServer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/SourcedConnection.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char* kHead = "POST /somewhere HTTP/1.1\r\nHost: 127.0.0.1\r\n";

struct FramingCase {
    std::string name;
    // The head's fields after the request line, the blank line, and what follows it.
    std::string rest;
    // The client ends its sending after the bytes (else it keeps the connection open).
    bool finishes;
    int status;
};

class RequestFramingFaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        // Only an answer given at once comes within the guard: no refusal waits on the deadline.
        server->setRequestDeadline(10min);
    }

    std::unique_ptr<vq::server::StandInServer> server;
};

TEST_F(RequestFramingFaultsTest, AnAmbiguousOrBrokenBodyIsRefusedAtOnceAndAWellFramedOneServed)
{
    const std::vector<FramingCase> cases{
        {"a length and chunks", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", false, 400},
        {"chunks and a length", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n0\r\n\r\n", false, 400},
        {"chunks never ended", "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true, 400},
        {"a chunk cut short", "Transfer-Encoding: chunked\r\n\r\n10\r\nhello", true, 400},
        {"a chunk size that is no number", "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", false, 400},
        {"a chunk longer than its size", "Transfer-Encoding: chunked\r\n\r\n3\r\nhello\r\n0\r\n\r\n", false, 400},
        {"a negative chunk size", "Transfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n\r\n", false, 400},
        {"a chunk size past any body", "Transfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFF\r\n", false, 400},
        {"a chunk extension", "Transfer-Encoding: chunked\r\n\r\n5;note=1\r\nhello\r\n0\r\n\r\n", false, 400},
        {"a trailer after the last chunk", "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nX-Trailer: 1\r\n\r\n", false, 400},
        {"an encoding other than chunks", "Transfer-Encoding: gzip\r\n\r\nhello", false, 400},
        {"chunks named twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", false, 400},
        {"a negative length", "Content-Length: -1\r\n\r\n", false, 400},
        {"a length of letters", "Content-Length: abc\r\n\r\n", false, 400},
        {"a length with a sign", "Content-Length: +5\r\n\r\nhello", false, 400},
        {"a length in hex", "Content-Length: 0x5\r\n\r\nhello", false, 400},
        {"a length with an exponent", "Content-Length: 5e0\r\n\r\nhello", false, 400},
        {"two lengths in one field", "Content-Length: 5, 5\r\n\r\nhello", false, 400},
        {"an empty length", "Content-Length:\r\n\r\n", false, 400},
        {"two lengths that differ", "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", false, 400},
        {"a length past any number", "Content-Length: 99999999999999999999999\r\n\r\n", false, 400},
        {"a space before the colon", "Content-Length : 5\r\n\r\nhello", false, 400},
        {"a body shorter than its length", "Content-Length: 10\r\n\r\nhello", true, 400},
        {"a head line ended by a bare LF", "Content-Length: 5\n\r\nhello", false, 400},
        {"a chunk line ended by a bare LF", "Transfer-Encoding: chunked\r\n\r\n5\nhello\r\n0\r\n\r\n", false, 400},
        {"a length past the largest body", "Content-Length: 1000000000\r\n\r\n", false, 413},
        {"a head that never ends", "X-Filler: " + std::string(70 * 1024, 'x'), false, 431},
        // The same shapes well framed.
        {"chunks", "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", false, 404},
        {"a length", "Content-Length: 5\r\n\r\nhello", false, 404},
        {"two lengths that agree", "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello", false, 404},
        {"a length that waits for the go-ahead", "Content-Length: 5\r\nExpect: 100-continue\r\n\r\nhello", false, 404},
    };
    for (const auto& c : cases) {
        vqtest::SourcedConnection connection("127.0.0.1", server->port());
        ASSERT_TRUE(connection.isConnected()) << c.name;
        connection.send(std::string(kHead) + c.rest);
        if (c.finishes)
            connection.finishSending();
        const auto reply = connection.receive(vqtest::kHangGuard);
        const std::string expected = "HTTP/1.1 " + std::to_string(c.status) + " ";
        // A go-ahead comes before the answer.
        const auto answer = reply.rfind("HTTP/1.1 100 ", 0) == 0 ? reply.substr(reply.find("\r\n\r\n") + 4) : reply;
        EXPECT_EQ(answer.rfind(expected, 0), 0u) << c.name << ": " << reply.substr(0, 80);
        EXPECT_EQ(answer.find("HTTP/1.1 100 "), std::string::npos) << c.name << ": one go-ahead at most";
    }
    EXPECT_EQ(server->requestLog().entriesFor("/somewhere").size(), 4u) << "only the well-framed requests reach the route";
}

}

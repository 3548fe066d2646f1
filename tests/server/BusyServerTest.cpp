#include "server/RequestLog.h"
#include "server/WorkerPool.h"
#include "tests/support/HangGuard.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using vq::server::LoggedRequest;
using vq::server::RequestLog;

constexpr int kWaitingPolls = 70;

class BusyServerTest : public vqtest::StandInServerTest {};

TEST_F(BusyServerTest, OrdinaryRoutesAnswerWhileSeventyPushPollsWait)
{
    std::atomic<int> pollsAnswered{0};
    // A device of each of seventy families.
    for (int i = 0; i < kWaitingPolls; ++i)
        stub().accessTokens().add("token-device-" + std::to_string(i), {{"device-" + std::to_string(i), "", ""}});
    std::vector<std::thread> devices;
    for (int i = 0; i < kWaitingPolls; ++i) {
        devices.emplace_back([this, i, &pollsAnswered] {
            httplib::Client client("127.0.0.1", stub().port());
            // Longer than the 30 s each poll asks for, so the client does not give up before the
            // server's own wait has ended.
            client.set_read_timeout(60);
            const std::string device = "device-" + std::to_string(i);
            client.Get(("/push/channel?alias=" + device + "&wait=30&access_token=token-" + device).c_str());
            ++pollsAnswered;
        });
    }
    // A poll is logged once a worker takes it: all of them wait at the same time.
    const bool allWaiting = loop().runUntil([this] { return stub().requestLog().entriesFor("/push/channel").size() == kWaitingPolls; }, 25);
    EXPECT_TRUE(allWaiting) << stub().requestLog().entriesFor("/push/channel").size() << " polls taken";

    httplib::Client client("127.0.0.1", stub().port());
    client.set_read_timeout(vqtest::kHangGuard);
    const auto answer = client.Get("/vq/common/config_info");
    EXPECT_EQ(pollsAnswered.load(), 0) << "answered before any poll's 30 s wait ended";
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    // Stopping comes before the joins because each device thread sits in Get until its poll ends.
    // The counter goes up whatever Get returned, so the last check counts finished calls, not
    // successful ones.
    stub().stop();
    for (auto& device : devices)
        device.join();
    EXPECT_EQ(pollsAnswered.load(), kWaitingPolls);
}

TEST(WorkerPool, StartsAWorkerForEachTaskThatFindsAllBusyAndRunsThemAll)
{
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool released = false;
    {
        vq::server::WorkerPool pool;
        for (int i = 0; i < kWaitingPolls; ++i) {
            pool.enqueue([&] {
                std::unique_lock lock(mutex);
                ++started;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            });
        }
        // Declared after the pool, so it is destroyed first: the mutex is free again when the pool
        // is torn down, and the tasks need it to return from their wait.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started == kWaitingPolls; });
        EXPECT_EQ(pool.workerCount(), static_cast<std::size_t>(kWaitingPolls));
        released = true;
        changed.notify_all();
    }
    EXPECT_EQ(started, kWaitingPolls);
}

TEST(RequestLog, KeepsTheStartOfEachBodyAndABoundedTotal)
{
    // Four bodies of 50 bytes are each cut to 10, which makes 40 against a total of 25. Dropping
    // the oldest leaves 30, still too much; dropping the next leaves 20.
    RequestLog log({10, 25, 100});
    for (int i = 0; i < 4; ++i) {
        LoggedRequest entry;
        entry.path = "/upload";
        entry.body = std::string(50, static_cast<char>('a' + i));
        log.append(std::move(entry));
    }
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(log.keptBodyBytes(), 20u);
    EXPECT_EQ(entries[0].body, "") << "the oldest bodies go first";
    EXPECT_EQ(entries[1].body, "");
    EXPECT_EQ(entries[2].body, std::string(10, 'c'));
    EXPECT_EQ(entries[3].body, std::string(10, 'd'));
    // The size as sent outlives both the cut and the dropping of the body.
    for (const auto& entry : entries)
        EXPECT_EQ(entry.bodySize, 50u);
    log.clear();
    EXPECT_EQ(log.keptBodyBytes(), 0u);
}

TEST(RequestLog, KeepsABoundedNumberOfEntries)
{
    // Room for three entries: of /0 to /4 the first two go, and their bytes leave the total with
    // them.
    RequestLog log({10, 25, 3});
    for (int i = 0; i < 5; ++i) {
        LoggedRequest entry;
        entry.path = "/" + std::to_string(i);
        entry.body = "x";
        log.append(std::move(entry));
    }
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.entries().front().path, "/2");
    EXPECT_EQ(log.keptBodyBytes(), 3u);
}

TEST_F(BusyServerTest, ABigUploadIsLoggedByItsStartAndItsSize)
{
    const std::string body(3 * 1024 * 1024, 'q');
    httplib::Client client("127.0.0.1", stub().port());
    const auto answer = client.Post("/somewhere", body, "application/octet-stream");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    const auto logged = stub().requestLog().last("/somewhere");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->bodySize, body.size());
    EXPECT_EQ(logged->body.size(), stub().requestLog().limits().bodyBytes);
}

}

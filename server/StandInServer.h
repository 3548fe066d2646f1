#pragma once

#include "server/AccessTokens.h"
#include "server/FixtureStore.h"
#include "server/ForcedReply.h"
#include "server/GuardedHttpServer.h"
#include "server/Json.h"
#include "server/MomentBoard.h"
#include "server/PushChannel.h"
#include "server/RequestLog.h"
#include "server/ServerCipher.h"
#include "server/StreamGrants.h"
#include "server/WorkerPool.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace vq::server {

// The stand-in application server on 127.0.0.1. Feature routes register themselves at
// construction (server/routes/); every request is logged, and a test may force the reply of a path.
class StandInServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Token: a "/vq/" path answers only a known access token. Open: the sign-in road. Hook: the
    // hooks by which tests and the tour change the server's data answer only the hook key.
    enum class Access { Token, Open, Hook };

    // The header that carries the hook key.
    static constexpr const char* kHookKeyHeader = "X-Stand-In-Key";

    explicit StandInServer(std::string fixturesDirectory);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // Binds 127.0.0.1 (port 0: a free one) and serves on a thread of its own.
    bool start(int port = 0);
    void stop();
    bool isRunning() const;
    // True from stop() on: routes that hold a request open let it go.
    bool isStopping() const;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    std::string url(const std::string& path) const { return baseUrl() + path; }

    // For routes: register before start().
    void route(const std::string& method, const std::string& path, Handler, Access = Access::Token);
    // A fixture with "{{base_url}}" replaced by this server's address.
    std::optional<Json> fixture(const std::string& name) const;

    void forceReply(const std::string& path, ForcedReply);
    void clearForcedReply(const std::string& path);
    void clearForcedReplies();
    // The requests a `neverAnswer` reply holds now: a test that replaces it waits for them to be
    // answered before lifting the replacement, else a late one reaches its route.
    std::size_t heldRequests() const;

    // Made afresh by every server at construction: whoever drives the hooks (the tests, the tour
    // through scripts/run) is handed it; parents' clients never see it.
    const std::string& hookKey() const { return m_hookKey; }

    // The request cipher under the key shared with the client (settable for tests).
    const ServerCipher& cipher() const { return m_cipher; }
    void setCipherKey(std::string keyText) { m_cipher = ServerCipher(std::move(keyText)); }

    RequestLog& requestLog() { return m_log; }
    AccessTokens& accessTokens() { return m_tokens; }
    // The class circle's moments (fixture "moments"), for routes and tests.
    MomentBoard& momentBoard() { return m_momentBoard; }
    // The push service's queues per alias: the device's long poll and the routes that announce events.
    PushChannel& pushChannel() { return m_pushChannel; }
    // The cameras' stream addresses each session was handed.
    StreamGrants& streamGrants() { return m_streamGrants; }
    const FixtureStore& fixtures() const { return m_fixtures; }
    // Tests shorten the time a connection has to send its whole request.
    void setRequestDeadline(std::chrono::milliseconds deadline) { m_http.setRequestDeadline(deadline); }
    // Tests shorten how long an idle worker stays (before start()), and count the workers.
    void setWorkerIdleRetirement(std::chrono::milliseconds idle) { m_workerIdleRetirement = idle; }
    std::size_t workerCount() const { return m_workerCount; }

private:
    void handle(const httplib::Request&, httplib::Response&, const Handler&, Access);
    bool applyForcedReply(const std::string& path, httplib::Response&);
    static void writeForcedReply(const ForcedReply&, httplib::Response&);
    void answerEndlessly(const ForcedReply&, httplib::Response&);
    void logRequest(const httplib::Request&);
    void answerUnknownPath(const httplib::Request&, httplib::Response&);

    const std::string m_hookKey;
    FixtureStore m_fixtures;
    RequestLog m_log;
    AccessTokens m_tokens;
    ServerCipher m_cipher;
    MomentBoard m_momentBoard;
    PushChannel m_pushChannel;
    StreamGrants m_streamGrants;
    GuardedHttpServer m_http;
    std::chrono::milliseconds m_workerIdleRetirement = WorkerPool::kIdleRetirement;
    // The running server's workers (the library makes and deletes the pool around its accept loop).
    std::atomic<std::size_t> m_workerCount{0};
    std::thread m_thread;
    int m_port = 0;
    int m_listenSocket = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::string, ForcedReply> m_forced;
    std::uint64_t m_forcedGeneration = 0;
    std::size_t m_held = 0;
    bool m_stopping = false;
};

}

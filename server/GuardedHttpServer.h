#pragma once

#include "server/ReadRequest.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>

namespace vq::server {

class RequestReader;

// The HTTP server with doors a crowd of slow senders cannot jam. The library gives each accepted
// connection a worker that then waits on the client; here the listener hands the connection to one
// reader of all requests (RequestReader), and a worker is given only a request read whole. The
// reader bounds what the connections still sending may hold: a deadline for each whole request,
// `kMaxSendingPerAddress` per address and `kMaxSending` in all, past which the slowest sender is let
// go and never the newcomer. A request once read is the route's: long polls wait outside both.
class GuardedHttpServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kRequestDeadline{20000};
    static constexpr std::size_t kMaxSendingPerAddress = 128;
    static constexpr std::size_t kMaxSending = 4096;
    // A newcomer is not judged by its pace before this.
    static constexpr std::chrono::milliseconds kFirstMoments{1000};

    // `newWorkerPool` makes the pool that serves read requests, for each run of the accept loop.
    explicit GuardedHttpServer(std::function<httplib::TaskQueue*()> newWorkerPool);

    // Tests shorten the deadline to see it pass.
    void setRequestDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }

private:
    class Listener;

    // On the listener's thread: the connection goes to the reader.
    bool process_and_close_socket(socket_t sock) override;
    // On a worker: the route answers the read request.
    void serve(const ReadRequest&);

    const std::function<httplib::TaskQueue*()> m_newWorkerPool;
    std::atomic<std::chrono::milliseconds> m_deadline{kRequestDeadline};
    // The running accept loop's reader.
    std::atomic<RequestReader*> m_reader{nullptr};
};

}

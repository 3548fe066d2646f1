#pragma once

#include "server/ReadRequest.h"
#include "server/RequestFraming.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vq::server {

// Reads every accepted connection's request on one thread of its own, all of them at once, and
// hands each request once read whole to `Handler` (a worker): a connection still sending, however
// slowly, holds no worker, so a crowd of them never delays a request that has arrived.
//
// Each connection must deliver its request before its deadline (else 408). One address may have
// `perAddress` connections still sending, and all addresses `total`: past either bound the one of
// them sending slowest since its first moments (or, when all are new, the oldest) is let go with a
// 503, and the newcomer is read. Every local client shares 127.0.0.1, so no pace a program can keep
// up cheaply ever makes a newcomer wait.
class RequestReader {
public:
    struct Limits {
        std::size_t perAddress;
        std::size_t total;
        std::chrono::milliseconds firstMoments;
        std::size_t maxBodyBytes;
    };
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<void(ReadRequest)>;

    RequestReader(Limits, Handler);
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    // Any thread: the accepted connection's request is read from now on, with `deadline` for all of it.
    void add(socket_t, std::string address, int port, Clock::time_point deadline);
    // Closes the connections still sending; no request is handed on after it returns.
    void stop();

private:
    struct Connection {
        std::string address;
        int port;
        Clock::time_point since;
        Clock::time_point deadline;
        std::string bytes;
        RequestFraming framing;
        bool continued = false;
    };
    struct Arrival {
        socket_t socket;
        std::string address;
        int port;
        Clock::time_point since;
        Clock::time_point deadline;
    };

    void run();
    void admit(Arrival&&);
    // The connection of `among` to let go: the slowest past its first moments, else the oldest.
    socket_t slowest(const std::set<socket_t>& among, Clock::time_point now) const;
    void receive(socket_t);
    void sweepDeadlines(Clock::time_point now);
    // Answers `reply` (when any) and closes the connection.
    void finish(socket_t, const char* reply);
    void forget(socket_t);

    const Limits m_limits;
    const Handler m_handler;
    int m_epoll = -1;
    int m_wake = -1;
    std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
    std::atomic<bool> m_stopping{false};
    // Reader thread only.
    std::unordered_map<socket_t, Connection> m_connections;
    std::map<std::string, std::set<socket_t>> m_byAddress;
    std::set<socket_t> m_all;
    std::thread m_thread;
};

}

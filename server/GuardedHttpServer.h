#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace vq::server {

// The HTTP server with doors a crowd of slow senders cannot jam. The library times out each read
// only, so a request trickled a line every few seconds holds a worker for ever, and every open
// connection holds one: here a connection must deliver its whole request within a deadline, and
// one address may have only so many connections still sending their requests. No token is known
// before a request is read, and every local client shares 127.0.0.1: so past that bound the
// address's oldest sender is cut off, never the newcomer, and a client that sends its request at
// once is served however many trickle beside it. A request once read is the route's: long polls
// wait outside both.
class GuardedHttpServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kRequestDeadline{20000};
    static constexpr std::size_t kMaxSendingPerAddress = 128;

    // Tests shorten the deadline to see it pass.
    void setRequestDeadline(std::chrono::milliseconds deadline);

    // Called by a route's worker once the request is read: the connection's deadline and its
    // place among its address's senders end.
    static void requestRead();

private:
    class Sender;
    friend class Sender;

    bool process_and_close_socket(socket_t sock) override;
    // The connection's place among its address's senders (the oldest is cut off when it is full).
    std::uint64_t admit(const std::string& address, socket_t);
    void release(const std::string& address, std::uint64_t place);

    struct Sending {
        std::uint64_t place;
        socket_t socket;
    };

    std::mutex m_mutex;
    // Per address, oldest first.
    std::map<std::string, std::deque<Sending>> m_sending;
    std::uint64_t m_lastPlace = 0;
    std::chrono::milliseconds m_deadline = kRequestDeadline;
};

}

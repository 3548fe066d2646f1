#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vq::server {

class DeadlineStream;

// The HTTP server with doors a crowd of slow senders cannot jam. The library times out each read
// only, so a request trickled a line every few seconds holds a worker for ever, and every open
// connection holds one: here a connection must deliver its whole request within a deadline, and
// one address may have only so many connections still sending their requests. No token is known
// before a request is read, and every local client shares 127.0.0.1: so past that bound the
// address's connection that sends least is let go (an idle or trickling one, slowest first), never
// one moving its request at an ordinary pace, such as an upload, nor the newcomer while an older
// one trickles. A request once read is the route's: long polls wait outside both.
class GuardedHttpServer : public httplib::Server {
public:
    static constexpr std::chrono::milliseconds kRequestDeadline{20000};
    static constexpr std::size_t kMaxSendingPerAddress = 128;
    // Below this pace (after its first moments) a connection counts as idle or trickling: a slow
    // phone link still sends faster.
    static constexpr std::uint64_t kOrdinaryBytesPerSecond = 2048;
    static constexpr std::chrono::milliseconds kFirstMoments{1000};

    // Tests shorten the deadline to see it pass.
    void setRequestDeadline(std::chrono::milliseconds deadline);

    // Called by a route's worker once the request is read: the connection's deadline and its
    // place among its address's senders end.
    static void requestRead();

private:
    class Sender;
    friend class Sender;

    bool process_and_close_socket(socket_t sock) override;
    // The connection's place among its address's senders; none when every one of them is moving
    // its request at an ordinary pace and the newcomer must wait its turn.
    std::optional<std::uint64_t> admit(const std::string& address, socket_t, const DeadlineStream&);
    void release(const std::string& address, std::uint64_t place);

    struct Sending {
        std::uint64_t place;
        socket_t socket;
        const DeadlineStream* stream;
        std::chrono::steady_clock::time_point since;
    };
    // The sender to let go when the address is full; end() when none may go.
    static std::deque<Sending>::iterator slowest(std::deque<Sending>&, std::chrono::steady_clock::time_point now);

    std::mutex m_mutex;
    // Per address, oldest first.
    std::map<std::string, std::deque<Sending>> m_sending;
    std::uint64_t m_lastPlace = 0;
    std::chrono::milliseconds m_deadline = kRequestDeadline;
};

}

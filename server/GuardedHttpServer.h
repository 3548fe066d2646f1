#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace vq::server {

// The HTTP server with doors a crowd of slow senders cannot jam. The library times out each read
// only, so a request trickled a line every few seconds holds a worker for ever, and every open
// connection holds one: here a connection must deliver its whole request within a deadline, and
// one address may have only so many connections still sending their requests (past that a new
// one is answered 503 at once and closed). A request once read is the route's: long polls wait
// outside both.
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
    bool admit(const std::string& address);
    void release(const std::string& address);

    std::mutex m_mutex;
    std::map<std::string, std::size_t> m_sending;
    std::chrono::milliseconds m_deadline = kRequestDeadline;
};

}

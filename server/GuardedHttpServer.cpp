/*
 * Serves a connection in two stages: a RequestReader collects the request, then a pooled worker
 * answers it. The listener's thread passes each accepted socket to the reader, whose callback
 * queues `serve` for a request that has been read. A Listener ties one reader and one pool to a
 * run of the accept loop and publishes the reader through `m_reader`, which is null outside such a
 * run.
 */
#include "server/GuardedHttpServer.h"

#include "server/RequestReader.h"

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vq::server {

namespace {

// Content-Length has to equal the byte count of the closing text, here 17, so the two change
// together.
constexpr const char* kUnknownPeerReply = "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Type: text/plain\r\n"
                                          "Content-Length: 17\r\n\r\nIPv4 clients only";

// False when the peer cannot be read or is not IPv4; `address` and `port` then keep their values.
bool peerOf(socket_t socket, std::string& address, int& port)
{
    // Large enough for an address of another family, so the family can be checked before the cast.
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.ss_family != AF_INET)
        return false;
    const auto& inet = reinterpret_cast<const sockaddr_in&>(peer);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof(text));
    address = text;
    port = ntohs(inet.sin_port);
    return true;
}

std::chrono::milliseconds durationOf(time_t seconds, time_t microseconds)
{
    // Drops what is less than a millisecond: 1 s and 2500 us give 1002 ms.
    return std::chrono::seconds(seconds) + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(microseconds));
}

void closeSocket(socket_t socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

}

// The library's task queue for one run of its accept loop: the accepted connection is handed to
// the reader on the listener's own thread, and the reader hands read requests to the workers.
class GuardedHttpServer::Listener : public httplib::TaskQueue {
public:
    // The workers are declared before the reader and so exist before its callback can need them.
    // The reader is published only once it is built.
    explicit Listener(GuardedHttpServer& server)
        : m_server(server)
        , m_workers(server.m_newWorkerPool())
        , m_reader(RequestReader::Limits{kMaxSendingPerAddress, kMaxSending, kFirstMoments, server.payload_max_length_},
              [this](ReadRequest request) {
                  // Copies of the queued task share this one request.
                  auto shared = std::make_shared<ReadRequest>(std::move(request));
                  m_workers->enqueue([this, shared] { m_server.serve(*shared); });
              })
    {
        m_server.m_reader = &m_reader;
    }

    // Runs the task at once on the calling thread, so no worker is spent on the hand-over.
    void enqueue(std::function<void()> task) override { task(); }

    void shutdown() override
    {
        // The order matters: new connections stop finding the reader, then the reader stops, and
        // last go the workers its callback enqueues on.
        m_server.m_reader = nullptr;
        m_reader.stop();
        m_workers->shutdown();
    }

private:
    GuardedHttpServer& m_server;
    const std::unique_ptr<httplib::TaskQueue> m_workers;
    RequestReader m_reader;
};

GuardedHttpServer::GuardedHttpServer(std::function<httplib::TaskQueue*()> newWorkerPool)
    : m_newWorkerPool(std::move(newWorkerPool))
{
    new_task_queue = [this] { return new Listener(*this); };
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    std::string address;
    int port = 0;
    // Loaded once, so the check and the later use see the same pointer.
    RequestReader* reader = m_reader;
    if (!reader) {
        closeSocket(sock);
        return false;
    }
    if (!peerOf(sock, address, port)) {
        ::send(sock, kUnknownPeerReply, std::char_traits<char>::length(kUnknownPeerReply), MSG_NOSIGNAL);
        closeSocket(sock);
        return false;
    }
    reader->add(sock, std::move(address), port, RequestReader::Clock::now() + m_deadline.load());
    return true;
}

void GuardedHttpServer::serve(const ReadRequest& request)
{
    ReadRequestStream stream(request, durationOf(write_timeout_sec_, write_timeout_usec_));
    // One request per connection: the reply says the connection closes.
    bool closed = false;
    process_request(stream, true, closed, nullptr);
    closeSocket(request.socket);
}

}

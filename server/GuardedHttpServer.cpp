#include "server/GuardedHttpServer.h"

#include "server/DeadlineStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vq::server {

namespace {

constexpr const char* kCrowdedReply = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Type: text/plain\r\n"
                                      "Content-Length: 48\r\n\r\ntoo many requests still being sent from here now";

bool peerOf(socket_t socket, std::string& address, int& port)
{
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
    return std::chrono::seconds(seconds) + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(microseconds));
}

void closeSocket(socket_t socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

}

// The connection a worker serves, from its acceptance until its request is read.
class GuardedHttpServer::Sender {
public:
    Sender(GuardedHttpServer& server, std::string address, DeadlineStream& stream)
        : m_server(server), m_address(std::move(address)), m_stream(stream), m_outer(t_current)
    {
        t_current = this;
    }
    ~Sender()
    {
        read();
        t_current = m_outer;
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void read()
    {
        if (m_reading) {
            m_reading = false;
            m_stream.liftDeadline();
            m_server.release(m_address);
        }
    }

    static thread_local Sender* t_current;

private:
    GuardedHttpServer& m_server;
    const std::string m_address;
    DeadlineStream& m_stream;
    Sender* m_outer;
    bool m_reading = true;
};

thread_local GuardedHttpServer::Sender* GuardedHttpServer::Sender::t_current = nullptr;

void GuardedHttpServer::setRequestDeadline(std::chrono::milliseconds deadline)
{
    std::lock_guard lock(m_mutex);
    m_deadline = deadline;
}

void GuardedHttpServer::requestRead()
{
    if (Sender::t_current)
        Sender::t_current->read();
}

bool GuardedHttpServer::admit(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    auto& sending = m_sending[address];
    if (sending >= kMaxSendingPerAddress)
        return false;
    ++sending;
    return true;
}

void GuardedHttpServer::release(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_sending.find(address);
    if (found != m_sending.end() && --found->second == 0)
        m_sending.erase(found);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    std::string address;
    int port = 0;
    if (!peerOf(sock, address, port) || !admit(address)) {
        ::send(sock, kCrowdedReply, std::char_traits<char>::length(kCrowdedReply), MSG_NOSIGNAL);
        closeSocket(sock);
        return false;
    }
    std::chrono::milliseconds deadline;
    {
        std::lock_guard lock(m_mutex);
        deadline = m_deadline;
    }
    bool served = false;
    {
        DeadlineStream stream(sock, address, port, durationOf(read_timeout_sec_, read_timeout_usec_),
            durationOf(write_timeout_sec_, write_timeout_usec_), DeadlineStream::Clock::now() + deadline);
        Sender sender(*this, address, stream);
        // One request per connection: the reply says the connection closes.
        bool closed = false;
        served = process_request(stream, true, closed, nullptr);
    }
    closeSocket(sock);
    return served;
}

}

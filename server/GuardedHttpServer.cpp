#include "server/GuardedHttpServer.h"

#include "server/DeadlineStream.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vq::server {

namespace {

constexpr const char* kUnknownPeerReply = "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Type: text/plain\r\n"
                                          "Content-Length: 17\r\n\r\nIPv4 clients only";
constexpr const char* kBusyReply = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nRetry-After: 1\r\n"
                                   "Content-Type: text/plain\r\nContent-Length: 4\r\n\r\nbusy";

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
    Sender(GuardedHttpServer& server, std::string address, std::uint64_t place, DeadlineStream& stream)
        : m_server(server), m_address(std::move(address)), m_place(place), m_stream(stream), m_outer(t_current)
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
            m_server.release(m_address, m_place);
        }
    }

    static thread_local Sender* t_current;

private:
    GuardedHttpServer& m_server;
    const std::string m_address;
    const std::uint64_t m_place;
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

std::deque<GuardedHttpServer::Sending>::iterator GuardedHttpServer::slowest(std::deque<Sending>& sending,
    std::chrono::steady_clock::time_point now)
{
    // Bytes per second since it came; a newcomer's first moments are not judged.
    const auto paceOf = [now](const Sending& sender) -> std::optional<double> {
        if (now - sender.since < kFirstMoments)
            return std::nullopt;
        return static_cast<double>(sender.stream->received()) / std::chrono::duration<double>(now - sender.since).count();
    };
    auto chosen = sending.end();
    double chosenPace = static_cast<double>(kOrdinaryBytesPerSecond);
    for (auto it = sending.begin(); it != sending.end(); ++it) {
        const auto pace = paceOf(*it);
        if (pace && *pace < chosenPace) {
            chosen = it;
            chosenPace = *pace;
        }
    }
    if (chosen != sending.end())
        return chosen;
    // None trickles: the oldest still in its first moments (oldest first in the queue).
    return std::find_if(sending.begin(), sending.end(), [&](const Sending& sender) { return !paceOf(sender); });
}

std::optional<std::uint64_t> GuardedHttpServer::admit(const std::string& address, socket_t socket, const DeadlineStream& stream)
{
    std::lock_guard lock(m_mutex);
    auto& sending = m_sending[address];
    const auto now = std::chrono::steady_clock::now();
    if (sending.size() >= kMaxSendingPerAddress) {
        const auto let = slowest(sending, now);
        if (let == sending.end())
            return std::nullopt;
        // Its worker's read ends at once; the socket stays open (and ours) until that worker
        // releases its place, which needs this lock.
        ::shutdown(let->socket, SHUT_RDWR);
        sending.erase(let);
    }
    sending.push_back(Sending{++m_lastPlace, socket, &stream, now});
    return m_lastPlace;
}

void GuardedHttpServer::release(const std::string& address, std::uint64_t place)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_sending.find(address);
    if (found == m_sending.end())
        return;
    std::erase_if(found->second, [place](const Sending& sending) { return sending.place == place; });
    if (found->second.empty())
        m_sending.erase(found);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock)
{
    std::string address;
    int port = 0;
    if (!peerOf(sock, address, port)) {
        ::send(sock, kUnknownPeerReply, std::char_traits<char>::length(kUnknownPeerReply), MSG_NOSIGNAL);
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
        const auto place = admit(address, sock, stream);
        if (!place) {
            ::send(sock, kBusyReply, std::char_traits<char>::length(kBusyReply), MSG_NOSIGNAL);
            closeSocket(sock);
            return false;
        }
        Sender sender(*this, address, *place, stream);
        // One request per connection: the reply says the connection closes.
        bool closed = false;
        served = process_request(stream, true, closed, nullptr);
    }
    closeSocket(sock);
    return served;
}

}

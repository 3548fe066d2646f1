/*
 * Collects requests from many connections on one thread and hands each complete one to the
 * handler, so a slow client does not occupy a handler while it sends. Other threads only queue a
 * socket under the mutex and wake the loop through an eventfd; the loop admits it, feeds its bytes
 * to the framing and enforces the deadlines. The reader owns a socket from the moment it is added
 * until it closes it or passes it to the handler. The connection maps and sets are used by the
 * reader's thread without a lock and must be changed together.
 */
#include "server/RequestReader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vq::server {

namespace {

constexpr const char* kContinueReply = "HTTP/1.1 100 Continue\r\n\r\n";
// The Content-Length in this and the following replies is the exact byte count of the text ("busy"
// is 4), so changing a text means changing its number.
constexpr const char* kBusyReply = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nRetry-After: 1\r\n"
                                   "Content-Type: text/plain\r\nContent-Length: 4\r\n\r\nbusy";
constexpr const char* kLateReply = "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                                   "Content-Type: text/plain\r\nContent-Length: 27\r\n\r\nthe request came too slowly";
constexpr const char* kBadReply = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n"
                                  "Content-Type: text/plain\r\nContent-Length: 30\r\n\r\nthe request's framing is wrong";
constexpr const char* kTooLargeReply = "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\n"
                                       "Content-Type: text/plain\r\nContent-Length: 20\r\n\r\nthe body is too long";
constexpr const char* kHeadTooLargeReply = "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n"
                                           "Content-Type: text/plain\r\nContent-Length: 20\r\n\r\nthe head is too long";
// Bytes taken from one connection before the others get their turn.
constexpr std::size_t kReadTurnBytes = 256 * 1024;
// Used both as the longest wait in epoll and as the least time between sweeps, so deadlines are
// checked even when no traffic arrives.
constexpr int kSweepMilliseconds = 100;

const char* refusalReply(int status)
{
    switch (status) {
    case 413:
        return kTooLargeReply;
    case 431:
        return kHeadTooLargeReply;
    default:
        return kBadReply;
    }
}

void setBlocking(socket_t socket, bool blocking)
{
    // The current flags are read first so that only O_NONBLOCK changes.
    const int flags = ::fcntl(socket, F_GETFL, 0);
    ::fcntl(socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

}

RequestReader::RequestReader(Limits limits, Handler handler)
    : m_limits(limits), m_handler(std::move(handler)), m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wake;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
    // Started last, when both descriptors exist and the wake one is already watched.
    m_thread = std::thread([this] { run(); });
}

RequestReader::~RequestReader()
{
    // The thread has to be joined before the descriptors are closed, because it waits on them.
    stop();
    ::close(m_wake);
    ::close(m_epoll);
}

void RequestReader::add(socket_t socket, std::string address, int port, Clock::time_point deadline)
{
    {
        std::lock_guard lock(m_mutex);
        // After stop no loop would pick the socket up, so it is closed here.
        if (m_stopping) {
            ::close(socket);
            return;
        }
        m_arrivals.push_back(Arrival{socket, std::move(address), port, Clock::now(), deadline});
    }
    // An eventfd takes an eight-byte integer. Several writes add up, and the loop's single read
    // resets them all.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof(one));
}

void RequestReader::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        // Set under the mutex: a concurrent add either sees it and closes its socket, or has
        // already queued the arrival, which the loop's last steps close.
        m_stopping = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof(one));
    if (m_thread.joinable())
        m_thread.join();
}

void RequestReader::run()
{
    auto lastSweep = Clock::now();
    std::vector<epoll_event> events(256);
    while (!m_stopping) {
        const int ready = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), kSweepMilliseconds);
        std::vector<Arrival> arrivals;
        {
            std::lock_guard lock(m_mutex);
            arrivals.swap(m_arrivals);
        }
        // When epoll_wait fails or is interrupted, ready is -1 and this loop does nothing.
        for (int i = 0; i < ready; ++i) {
            if (events[i].data.fd == m_wake) {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto drained = ::read(m_wake, &count, sizeof(count));
                continue;
            }
            if (m_connections.count(events[i].data.fd))
                receive(events[i].data.fd);
        }
        // Admitted after the events are served, since admitting may close connections that this
        // batch of events still names.
        for (auto& arrival : arrivals)
            admit(std::move(arrival));
        const auto now = Clock::now();
        if (now - lastSweep >= std::chrono::milliseconds(kSweepMilliseconds)) {
            lastSweep = now;
            sweepDeadlines(now);
        }
    }
    // Arrivals queued after the last round never became connections, so they are closed
    // separately.
    std::vector<Arrival> arrivals;
    {
        std::lock_guard lock(m_mutex);
        arrivals.swap(m_arrivals);
    }
    for (const auto& arrival : arrivals)
        ::close(arrival.socket);
    // finish erases the entry, so the loop takes a new begin() each time instead of advancing an
    // iterator.
    while (!m_connections.empty())
        finish(m_connections.begin()->first, nullptr);
}

// A full reader makes room for the newcomer by dropping a connection it already has. The address
// limit comes first: with perAddress at 2, a third connection from one address costs that address
// one of its own, and the total may then need no further drop.
void RequestReader::admit(Arrival&& arrival)
{
    const auto now = Clock::now();
    if (const auto own = m_byAddress.find(arrival.address); own != m_byAddress.end() && own->second.size() >= m_limits.perAddress)
        finish(slowest(own->second, now), kBusyReply);
    if (m_all.size() >= m_limits.total)
        finish(slowest(m_all, now), kBusyReply);
    const socket_t socket = arrival.socket;
    setBlocking(socket, false);
    epoll_event event{};
    // Level-triggered, so bytes left unread when a connection's turn ends are reported again in
    // the next round.
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = socket;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &event) != 0) {
        ::close(socket);
        return;
    }
    // Recorded only once epoll accepted the socket, so the failure path above has nothing to undo.
    m_byAddress[arrival.address].insert(socket);
    m_all.insert(socket);
    m_connections.emplace(socket, Connection{std::move(arrival.address), arrival.port, arrival.since, arrival.deadline, {},
        RequestFraming(m_limits.maxBodyBytes), false});
    // Bytes that came with the connection are read at once.
    receive(socket);
}

// Pace is bytes received per second since arrival: 1000 bytes in 10 seconds (100 per second) is
// chosen over 500 bytes in 1 second. If all are still in their first moments, the oldest is taken.
// `among` must not be empty, or no valid socket comes back.
socket_t RequestReader::slowest(const std::set<socket_t>& among, Clock::time_point now) const
{
    socket_t chosen = INVALID_SOCKET;
    double chosenPace = 0;
    socket_t oldest = INVALID_SOCKET;
    Clock::time_point oldestSince = Clock::time_point::max();
    for (const socket_t socket : among) {
        const auto& connection = m_connections.at(socket);
        const auto age = now - connection.since;
        if (connection.since < oldestSince) {
            oldest = socket;
            oldestSince = connection.since;
        }
        // A newcomer's first moments are not judged.
        if (age < m_limits.firstMoments)
            continue;
        const double pace = static_cast<double>(connection.bytes.size()) / std::chrono::duration<double>(age).count();
        if (chosen == INVALID_SOCKET || pace < chosenPace) {
            chosen = socket;
            chosenPace = pace;
        }
    }
    return chosen != INVALID_SOCKET ? chosen : oldest;
}

void RequestReader::receive(socket_t socket)
{
    // This reference dies when forget or finish erases the entry, hence the return after each of
    // them.
    auto& connection = m_connections.at(socket);
    char buffer[64 * 1024];
    std::size_t taken = 0;
    bool ended = false;
    while (taken < kReadTurnBytes) {
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got > 0) {
            connection.bytes.append(buffer, static_cast<std::size_t>(got));
            taken += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got < 0 && errno == EINTR)
            continue;
        // Either the client finished sending (0) or the connection failed; both are handled after
        // the scan.
        ended = true;
        break;
    }
    // Scanned even when the input has ended, so a client that sends a whole request and then
    // closes its sending side is still served.
    const auto state = connection.framing.scan(connection.bytes);
    if (state == RequestFraming::State::Refused) {
        finish(socket, refusalReply(connection.framing.refusal()));
        return;
    }
    if (state == RequestFraming::State::Complete) {
        ReadRequest request{socket, connection.address, connection.port, {}};
        const auto end = connection.framing.end();
        // The Expect line was dealt with here, so the handler gets the head without it and then
        // the body. In both branches bytes beyond the request's end are left out.
        if (connection.framing.expectsContinue()) {
            request.bytes = connection.framing.headWithoutExpect(connection.bytes);
            request.bytes.append(connection.bytes, connection.framing.headEnd(), end - connection.framing.headEnd());
        } else {
            connection.bytes.resize(end);
            request.bytes = std::move(connection.bytes);
        }
        // The request is built first because forget destroys the connection holding the bytes. The
        // socket leaves epoll and becomes blocking again before the handler takes it over.
        forget(socket);
        setBlocking(socket, true);
        m_handler(std::move(request));
        return;
    }
    if (ended) {
        // Cut short: what came is no request; nothing at all needs no answer.
        finish(socket, connection.bytes.empty() ? nullptr : kBadReply);
        return;
    }
    // Reached only while the request is incomplete, so a client that sent its body unasked and in
    // full gets no interim reply. `continued` limits it to one.
    if (connection.framing.headRead() && connection.framing.expectsContinue() && connection.framing.hasBody() && !connection.continued) {
        connection.continued = true;
        ::send(socket, kContinueReply, std::strlen(kContinueReply), MSG_NOSIGNAL);
    }
}

void RequestReader::sweepDeadlines(Clock::time_point now)
{
    // Collected first because finish erases from the map being walked. The deadline is fixed on
    // arrival and not extended by incoming bytes.
    std::vector<socket_t> late;
    for (const auto& [socket, connection] : m_connections) {
        if (connection.deadline <= now)
            late.push_back(socket);
    }
    for (const socket_t socket : late)
        finish(socket, kLateReply);
}

// A null reply closes without an answer.
void RequestReader::finish(socket_t socket, const char* reply)
{
    forget(socket);
    if (reply)
        ::send(socket, reply, std::strlen(reply), MSG_NOSIGNAL);
    // What the client sent and nobody read would make closing reset the connection, and the
    // client lose the answer.
    char buffer[64 * 1024];
    // The cap and MSG_DONTWAIT keep a client that goes on sending from holding up the thread.
    for (std::size_t drained = 0; drained < kReadTurnBytes;) {
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got <= 0)
            break;
        drained += static_cast<std::size_t>(got);
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// Takes the connection out of epoll and all three containers but leaves the socket open for the
// caller. An unknown socket is ignored.
void RequestReader::forget(socket_t socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
    if (const auto own = m_byAddress.find(found->second.address); own != m_byAddress.end()) {
        own->second.erase(socket);
        // Empty sets are removed so the map does not grow with each address ever seen.
        if (own->second.empty())
            m_byAddress.erase(own);
    }
    m_all.erase(socket);
    m_connections.erase(found);
}

}

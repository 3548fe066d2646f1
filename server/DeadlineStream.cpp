/*
 * Puts a bounded poll() in front of each recv() and send() on a connection's socket. read() serves
 * bytes from a buffer and turns to the socket only when that is empty. The buffer's positions and
 * the deadline have no lock, so reading and lifting the deadline belong to one thread; the byte
 * counter is atomic.
 */
#include "server/DeadlineStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace vq::server {

DeadlineStream::DeadlineStream(socket_t socket, std::string remoteAddress, int remotePort, std::chrono::milliseconds readTimeout,
    std::chrono::milliseconds writeTimeout, Clock::time_point deadline)
    : m_socket(socket)
    , m_remoteAddress(std::move(remoteAddress))
    , m_remotePort(remotePort)
    , m_readTimeout(readTimeout)
    , m_writeTimeout(writeTimeout)
    , m_deadline(deadline)
{
}

bool DeadlineStream::waitFor(short events, std::chrono::milliseconds timeout) const
{
    auto until = Clock::now() + timeout;
    // Only reads are held to the deadline: with a 5 s timeout and 2 s left until the deadline, a
    // read waits 2 s, a write its full timeout.
    if ((events & POLLIN) && m_deadline)
        until = std::min(until, *m_deadline);
    for (;;) {
        // Worked out anew each round, so a poll interrupted by a signal resumes with the time left
        // instead of starting over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{m_socket, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        // Also true for a hang-up or a socket error, which the following recv() or send() then
        // reports.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool DeadlineStream::is_readable() const
{
    // Buffered bytes count as readable; polling alone would wait for data that has already
    // arrived.
    return m_begin < m_end || waitFor(POLLIN, m_readTimeout);
}

bool DeadlineStream::is_writable() const
{
    return waitFor(POLLOUT, m_writeTimeout);
}

ssize_t DeadlineStream::read(char* ptr, size_t size)
{
    if (m_begin == m_end) {
        if (!waitFor(POLLIN, m_readTimeout))
            return -1;
        // A request at least as large as the buffer is received straight into the caller's memory,
        // saving a copy.
        if (size >= kBufferBytes) {
            const ssize_t received = ::recv(m_socket, ptr, size, 0);
            if (received > 0)
                m_received.fetch_add(static_cast<std::uint64_t>(received), std::memory_order_relaxed);
            return received;
        }
        const ssize_t received = ::recv(m_socket, m_buffer, kBufferBytes, 0);
        // Zero (the peer closed) and errors are passed on, leaving the buffer empty.
        if (received <= 0)
            return received;
        m_received.fetch_add(static_cast<std::uint64_t>(received), std::memory_order_relaxed);
        m_begin = 0;
        m_end = static_cast<std::size_t>(received);
    }
    // May give less than asked: with 100 bytes buffered, a request for 300 returns 100.
    const std::size_t taken = std::min(size, m_end - m_begin);
    std::memcpy(ptr, m_buffer + m_begin, taken);
    m_begin += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t DeadlineStream::write(const char* ptr, size_t size)
{
    if (!waitFor(POLLOUT, m_writeTimeout))
        return -1;
    // May send only part of `size`, and the count is returned. MSG_NOSIGNAL turns a closed peer
    // into an error instead of a SIGPIPE.
    return ::send(m_socket, ptr, size, MSG_NOSIGNAL);
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    ip = m_remoteAddress;
    port = m_remotePort;
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    ip.clear();
    port = 0;
    // Only IPv4 is reported; otherwise the address stays empty and the port 0.
    if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.ss_family != AF_INET)
        return;
    const auto& inet = reinterpret_cast<const sockaddr_in&>(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof(text));
    ip = text;
    port = ntohs(inet.sin_port);
}

}

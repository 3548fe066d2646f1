/*
 * Presents a request already held in memory to the HTTP library as a stream, while replies go
 * straight to its socket. Reads advance m_at through the bytes and return 0 once they are used up;
 * writes first wait for the socket to have room. The stream refers to the ReadRequest without
 * copying it, so that object must outlive the stream.
 */
#include "server/ReadRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace vq::server {

bool ReadRequestStream::is_writable() const
{
    // The deadline is fixed once, so a poll interrupted by a signal resumes with only the time
    // left.
    const auto until = std::chrono::steady_clock::now() + m_writeTimeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{m_request.socket, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

ssize_t ReadRequestStream::read(char* ptr, size_t size)
{
    const std::size_t taken = std::min(size, m_request.bytes.size() - m_at);
    std::memcpy(ptr, m_request.bytes.data() + m_at, taken);
    m_at += taken;
    return static_cast<ssize_t>(taken);
}

ssize_t ReadRequestStream::write(const char* ptr, size_t size)
{
    if (!is_writable())
        return -1;
    // MSG_NOSIGNAL makes a closed peer an error return rather than a SIGPIPE.
    return ::send(m_request.socket, ptr, size, MSG_NOSIGNAL);
}

void ReadRequestStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    ip = m_request.address;
    port = m_request.port;
}

void ReadRequestStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    ip.clear();
    port = 0;
    // Only IPv4 is reported; otherwise ip stays empty and port 0.
    if (::getsockname(m_request.socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.ss_family != AF_INET)
        return;
    const auto& inet = reinterpret_cast<const sockaddr_in&>(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof(text));
    ip = text;
    port = ntohs(inet.sin_port);
}

}

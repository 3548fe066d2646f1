#include "tests/support/SourcedConnection.h"

#include <cstdint>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vqtest {

SourcedConnection::SourcedConnection(const std::string& sourceAddress, int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0
        || ::connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
        ::close(socket);
        return;
    }
    m_socket = socket;
}

SourcedConnection::~SourcedConnection()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool SourcedConnection::send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (m_socket >= 0 && sent < bytes.size()) {
        const auto written = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += static_cast<std::size_t>(written);
    }
    return m_socket >= 0;
}

void SourcedConnection::finishSending()
{
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_WR);
}

std::string SourcedConnection::receive(std::chrono::milliseconds timeout)
{
    std::string received;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (m_socket >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd watched{m_socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[65536];
        const auto got = ::recv(m_socket, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
}

bool SourcedConnection::closedWithin(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (m_socket >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd watched{m_socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        if (::recv(m_socket, buffer, sizeof(buffer), 0) <= 0)
            return true;
    }
    return false;
}

}

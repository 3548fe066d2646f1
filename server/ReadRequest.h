#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace vq::server {

// A request read whole from its connection, before any worker was given it.
struct ReadRequest {
    socket_t socket = INVALID_SOCKET;
    std::string address;
    int port = 0;
    std::string bytes;
};

// The read request as the HTTP library reads it (from memory: it never waits on the client) and
// its reply written to the connection, each write bounded by its timeout.
class ReadRequestStream : public httplib::Stream {
public:
    ReadRequestStream(const ReadRequest& request, std::chrono::milliseconds writeTimeout)
        : m_request(request), m_writeTimeout(writeTimeout) {}

    bool is_readable() const override { return m_at < m_request.bytes.size(); }
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_request.socket; }

private:
    const ReadRequest& m_request;
    const std::chrono::milliseconds m_writeTimeout;
    std::size_t m_at = 0;
};

}

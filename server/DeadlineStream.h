#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vq::server {

// A connection's socket as the HTTP library reads and writes it, with reads buffered (the library
// reads a request's head a byte at a time), each read and write bounded by its timeout and, until
// lifted, every read by one deadline for the whole request.
class DeadlineStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineStream(socket_t socket, std::string remoteAddress, int remotePort, std::chrono::milliseconds readTimeout,
        std::chrono::milliseconds writeTimeout, Clock::time_point deadline);

    void liftDeadline() { m_deadline.reset(); }
    // Bytes read from the socket so far; any thread may ask.
    std::uint64_t received() const { return m_received.load(std::memory_order_relaxed); }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return m_socket; }

private:
    static constexpr std::size_t kBufferBytes = 4096;

    // False when the timeout or the deadline passes first.
    bool waitFor(short events, std::chrono::milliseconds timeout) const;

    socket_t m_socket;
    std::string m_remoteAddress;
    int m_remotePort;
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
    std::optional<Clock::time_point> m_deadline;
    char m_buffer[kBufferBytes];
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::atomic<std::uint64_t> m_received{0};
};

}

#pragma once

#include <chrono>
#include <string>

namespace vqtest {

// A TCP connection to the loopback server's port from a loopback address of the test's choosing
// (127.0.0.2, 127.0.0.3, ...), as a client on another machine would come: for what a server bounds
// per address. Writes never raise SIGPIPE.
class SourcedConnection {
public:
    SourcedConnection(const std::string& sourceAddress, int port);
    ~SourcedConnection();
    SourcedConnection(const SourcedConnection&) = delete;
    SourcedConnection& operator=(const SourcedConnection&) = delete;

    bool isConnected() const { return m_socket >= 0; }
    // False when the bytes could not all be sent (the server has closed, say).
    bool send(const std::string& bytes);
    // Says the request is over (the writing half closes); the server may still answer.
    void finishSending();
    // What the server sent until it closed the connection or `timeout` passed.
    std::string receive(std::chrono::milliseconds timeout);
    // True when the server closes (or resets) the connection within `timeout`.
    bool closedWithin(std::chrono::milliseconds timeout);

private:
    int m_socket = -1;
};

}

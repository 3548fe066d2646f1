#pragma once

// A server of the benchmarks' own on loopback that keeps its connections, as a real application
// server does: fixed bodies by path, any method. It counts the connections its requests came on
// (by the peer's port), so a benchmark can check that a client reuses them.
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

class KeepAliveServer {
public:
    KeepAliveServer() = default;
    ~KeepAliveServer() { stop(); }
    KeepAliveServer(const KeepAliveServer&) = delete;
    KeepAliveServer& operator=(const KeepAliveServer&) = delete;

    // Register before start().
    void answer(const std::string& path, std::string body) { m_bodies[path] = std::move(body); }

    bool start()
    {
        m_server.set_keep_alive_max_count(1000000);
        // A reply goes out in more than one write: on a kept connection Nagle's algorithm would
        // hold the last until the client's delayed acknowledgement (up to 40 ms). Accepted
        // connections take this from the listening socket.
        m_server.set_tcp_nodelay(true);
        m_server.set_keep_alive_timeout(60);
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(m_mutex);
                m_peers.insert(request.remote_port);
                ++m_requests;
            }
            const auto found = m_bodies.find(request.path);
            if (found == m_bodies.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "application/json;charset=UTF-8");
        };
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 1000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_server.is_running();
    }

    void stop()
    {
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& path) const { return baseUrl() + path; }

    // Requests and distinct connections seen since the last reset.
    void resetCounts()
    {
        std::lock_guard lock(m_mutex);
        m_peers.clear();
        m_requests = 0;
    }
    int requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    int connections() const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_peers.size());
    }

private:
    httplib::Server m_server;
    std::map<std::string, std::string> m_bodies;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::set<int> m_peers;
    int m_requests = 0;
};

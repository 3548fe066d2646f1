#pragma once

#include <httplib.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vqfuzz {

// A server on loopback answering from the current input: the n-th distinct path asked for gets
// the n-th reply, a path past the last reply gets a 404. Made once per run and never destroyed:
// its listening thread runs for the whole process.
class LoopbackReplies {
public:
    static LoopbackReplies& shared()
    {
        static LoopbackReplies* const server = new LoopbackReplies;
        return *server;
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Replies for the next run; the paths asked for so far are forgotten.
    void setReplies(std::vector<std::string> replies)
    {
        std::lock_guard lock(m_mutex);
        m_replies = std::move(replies);
        m_paths.clear();
        m_requests = 0;
    }

    // Requests answered since the replies were set.
    std::size_t requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    LoopbackReplies()
    {
        const auto answer = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            ++m_requests;
            const auto index = m_paths.emplace(request.path, m_paths.size()).first->second;
            if (index < m_replies.size())
                response.set_content(m_replies[index], "application/octet-stream");
            else
                response.status = 404;
        };
        m_http.Get(".*", answer);
        m_http.Post(".*", answer);
        m_port = m_http.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            std::abort();
        // Bound already: connections wait in the backlog until the thread accepts them.
        std::thread([this] { m_http.listen_after_bind(); }).detach();
    }

    httplib::Server m_http;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_replies;
    std::map<std::string, std::size_t> m_paths;
    std::size_t m_requests = 0;
};

}

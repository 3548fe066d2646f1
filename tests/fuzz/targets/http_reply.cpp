// A reply's status line and headers as the client reads them: any bytes are what a server on
// loopback writes back whole (status line, headers, body) before it closes, taken through the
// client's transport to the completion. Every address, a redirect's too, goes to that server.
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/SuggestedFilename.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Answers every connection with the current input, then closes it. Made once, never destroyed.
class RawReplies {
public:
    static RawReplies& shared()
    {
        static RawReplies* const server = new RawReplies;
        return *server;
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    void setReply(std::string reply)
    {
        std::lock_guard lock(m_mutex);
        m_reply = std::move(reply);
    }

private:
    RawReplies()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    void serve()
    {
        for (;;) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            // The request up to its blank line; what follows it (a body) is not waited for.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            std::string reply;
            {
                std::lock_guard lock(m_mutex);
                reply = m_reply;
            }
            for (std::size_t sent = 0; sent < reply.size();) {
                const ssize_t wrote = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0)
                    break;
                sent += static_cast<std::size_t>(wrote);
            }
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_reply;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string address = [] {
        const std::string local = RawReplies::shared().address();
        // A redirect the reply asks for lands on the same server, never out on the network.
        ::setenv("http_proxy", local.c_str(), 1);
        ::setenv("https_proxy", local.c_str(), 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        return local;
    }();
    RawReplies::shared().setReply(std::string(reinterpret_cast<const char*>(data), size));
    platform::HttpRequest request;
    request.url = address + "/vq/reply";
    request.timeoutSeconds = 10;
    bool done = false;
    platform::HttpClient::shared().start(request, [&](platform::HttpResponse&& response, const std::optional<platform::HttpError>&) {
        done = true;
        response.header("Content-Type");
        response.header("Content-Length");
        platform::suggestedFilename(response, request.url);
    });
    platform::RunLoop::main().runUntil([&] { return done; }, 3600);
    if (!done)
        std::abort();
    return 0;
}

// The stand-in server from the socket up: any bytes as a client would send them on a connection,
// read by the real HTTP stack (the reader that frames each request, request line, headers, chunked
// bodies, multipart forms) and handed to the real routes. "@TOKEN@" in the input stands for a
// live session's token and "@HOOKKEY@" for the server's hook key, so the signed-in routes and the
// hooks' bodies (moments, versions, pushes) are reached too. Whatever arrives, the server answers
// with an HTTP reply or closes, and goes on answering.
#include "server/PushChannel.h"
#include "server/StandInServer.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kToken = "token-fuzz";

vq::server::StandInServer& server()
{
    // Made once and never destroyed: its serving thread runs for the whole process.
    static vq::server::StandInServer* const running = [] {
        vqfuzz::useScratchSandbox();
        const char* source = std::getenv("VQ_SOURCE_DIR");
        auto* made = new vq::server::StandInServer(std::string(source ? source : ".") + "/server/fixtures");
        if (!made->start())
            std::abort();
        made->accessTokens().add(kToken, {{"10001", "王芳", ""}, {"20001", "李小明", ""}, {"20002", "李小红", ""}});
        return made;
    }();
    return *running;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The bytes sent on a fresh connection, the sending side then closed; what came back.
std::string exchange(int port, const std::string& bytes)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        std::abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        std::abort();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto wrote = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            break;
        sent += static_cast<std::size_t>(wrote);
    }
    ::shutdown(socket, SHUT_WR);
    std::string reply;
    for (;;) {
        pollfd watched{socket, POLLIN, 0};
        // Far past anything the server takes once the request has ended.
        if (::poll(&watched, 1, 30000) <= 0)
            std::abort();
        char buffer[65536];
        const auto got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(socket);
    return reply;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& standIn = server();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    replaceAll(bytes, "@TOKEN@", kToken);
    replaceAll(bytes, "@HOOKKEY@", standIn.hookKey());
    // A long poll of the session's family finds a message waiting and answers at once.
    for (const char* alias : {"10001", "20001", "20002"})
        if (standIn.pushChannel().queued(alias) == 0)
            standIn.pushChannel().send(alias, "{}");
    const auto reply = exchange(standIn.port(), bytes);
    if (!reply.empty() && reply.rfind("HTTP/1.1 ", 0) != 0)
        std::abort();
    // The server goes on answering an ordinary request.
    const auto check = exchange(standIn.port(), "GET /vq/common/config_info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    if (check.rfind("HTTP/1.1 200", 0) != 0)
        std::abort();
    return 0;
}

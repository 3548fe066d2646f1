/*
 * Turns kernel announcements into calls of a handler. A thread sleeps on two descriptors, the
 * netlink socket and an event descriptor used to stop it. The messages are read only to empty the
 * socket; the handler must look at the machine itself.
 */
#include "platform/net/RouteChangeWatcher.h"

#include "platform/foundation/Log.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

RouteChangeWatcher::RouteChangeWatcher(Handler handler)
    : m_handler(std::move(handler))
{
    // Non-blocking, so the drain loop in run ends when the socket is empty instead of waiting
    // there, where a stop would go unnoticed.
    m_socket = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    // Links going up or down and IPv4 routes coming and going are what the probe looks at.
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE;
    if (m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(m_socket);
        m_socket = -1;
    }
    if (m_socket < 0) {
        Log::write(std::string("reachability: cannot hear the network's changes: ") + std::strerror(errno));
        // Without a socket no thread starts, and the handler is never called.
        return;
    }
    m_stop = eventfd(0, EFD_CLOEXEC);
    // Started last, since run copies both descriptors as it begins.
    m_thread = std::thread([this] { run(); });
}

RouteChangeWatcher::~RouteChangeWatcher()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        if (write(m_stop, &one, sizeof one) < 0)
            Log::write("reachability: cannot end the network watcher");
        // The descriptors are closed only after the join, because the thread polls them until it
        // ends.
        m_thread.join();
    }
    if (m_stop >= 0)
        close(m_stop);
    if (m_socket >= 0)
        close(m_socket);
}

void RouteChangeWatcher::run()
{
    pollfd watched[2] = {{m_socket, POLLIN, 0}, {m_stop, POLLIN, 0}};
    char buffer[8192];
    for (;;) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the socket, so a stop wins over announcements still waiting.
        if (watched[1].revents)
            return;
        // Drain the burst; an overrun (ENOBUFS) lost some announcements, which a look covers too.
        for (;;) {
            const ssize_t got = recv(m_socket, buffer, sizeof buffer, 0);
            if (got < 0 && errno != ENOBUFS)
                break;
        }
        m_handler();
    }
}

}

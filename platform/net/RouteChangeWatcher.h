#pragma once

#include <functional>
#include <thread>

namespace platform {

// Hears the kernel announce changes of links and IPv4 routes (a route netlink socket) on a thread
// of its own that sleeps until one comes, so watching the network costs nothing while it is still.
// The socket belongs to the network namespace of the thread that starts the watcher.
class RouteChangeWatcher {
public:
    // Called on the watcher's thread after each burst of announcements.
    using Handler = std::function<void()>;

    explicit RouteChangeWatcher(Handler);
    // Ends and joins the thread.
    ~RouteChangeWatcher();
    RouteChangeWatcher(const RouteChangeWatcher&) = delete;
    RouteChangeWatcher& operator=(const RouteChangeWatcher&) = delete;

private:
    void run();

    Handler m_handler;
    int m_socket = -1;
    int m_stop = -1;
    std::thread m_thread;
};

}

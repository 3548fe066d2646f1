// vaxiqo-server: the stand-in application server on 127.0.0.1.
#include "server/ServerCipher.h"
#include "server/StandInServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage()
{
    std::cerr << "usage: vaxiqo-server --port P --fixtures DIR [--hook-key-file FILE] [--sessions-file FILE]\n"
                 "  port 0 picks a free port; --hook-key-file receives the key the test hooks answer (readable by\n"
                 "  you only); --sessions-file keeps the sessions handed out across restarts\n";
    // Exit code 2 means a wrong command line, while failures while starting give 1.
    return 2;
}

bool parsePort(const std::string& text, int& port)
{
    // Five digits at most keep stoi from overflowing; 65536 to 99999 still get through here and
    // are turned down by the range check below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port <= 65535;
}

bool writeHookKey(const std::string& path, const std::string& key)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open counts only for a file it creates, so fchmod narrows one that was
    // already there, and does so before the key goes in. A short write counts as a failure.
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    // close stands first in the condition so that the descriptor is released even when the write
    // failed.
    return ::close(fd) == 0 && written;
}

}

int main(int argc, char** argv)
{
    int port = 0;
    std::string fixtures;
    std::string hookKeyFile;
    std::string sessionsFile;
    // An option without its value fails the `i + 1 < argc` test and ends in the usage text, as an
    // unknown one does. When an option is repeated, the last value wins.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--port" && i + 1 < argc) {
            if (!parsePort(argv[++i], port))
                return usage();
        } else if (argument == "--fixtures" && i + 1 < argc) {
            fixtures = argv[++i];
        } else if (argument == "--hook-key-file" && i + 1 < argc) {
            hookKeyFile = argv[++i];
        } else if (argument == "--sessions-file" && i + 1 < argc) {
            sessionsFile = argv[++i];
        } else {
            return usage();
        }
    }
    if (fixtures.empty() || !std::filesystem::is_directory(fixtures)) {
        std::cerr << "vaxiqo-server: fixtures folder not found: " << fixtures << "\n";
        return usage();
    }

    // Signals are taken by sigwait below, never by the server's threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so the signals are blocked before
    // the server is made. sigwait also needs them blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (!vq::server::ServerCipher::sharedKeyText())
        std::cerr << "vaxiqo-server: no request cipher key configured (resources/ClientSettings.plist or "
                     "VQ_REQUEST_CIPHER_KEY); enciphered traffic will not match the client\n";

    vq::server::StandInServer server(fixtures);
    // The key is written before the server listens, so whoever waits for the listening line finds
    // the file complete.
    if (!hookKeyFile.empty() && !writeHookKey(hookKeyFile, server.hookKey())) {
        std::cerr << "vaxiqo-server: cannot write the hook key to " << hookKeyFile << "\n";
        return 1;
    }
    if (!sessionsFile.empty())
        server.accessTokens().persistTo(sessionsFile);
    if (!server.start(port)) {
        std::cerr << "vaxiqo-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // std::endl flushes, so a process reading this through a pipe sees the line at once.
    std::cout << "vaxiqo-server listening on " << server.baseUrl() << std::endl;

    int received = 0;
    // The main thread rests here; either signal leads to the stop below and exit code 0.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}

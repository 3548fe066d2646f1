// The stand-in server under the loads a stranger can put on it: 1,100 push polls held open while
// a parent asks for the configuration (beside the same request on an idle server), and twenty
// uploads of 10 MB followed by twenty of 7.5 MB to the server program (its resident memory before
// and after is reported).
// Prints the ratio of the busy configuration request to the idle one (floor 3x).
#include "platform/crypto/Md5.h"
#include "platform/graphics/Image.h"
#include "server/SharedSettings.h"
#include "server/StandInServer.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kHeldPolls = 1100;
constexpr int kUploads = 20;

std::unique_ptr<vq::server::StandInServer> g_server;

vq::server::StandInServer& server()
{
    if (!g_server) {
        g_server = std::make_unique<vq::server::StandInServer>(std::string(VQ_SOURCE_DIR) + "/server/fixtures");
        g_server->start(0);
    }
    return *g_server;
}

bool configurationAnswered(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60);
    const auto answer = client.Get("/vq/common/config_info");
    return answer && answer->status == 200;
}

void askConfiguration(benchmark::State& state)
{
    if (!configurationAnswered(server().port()))
        state.SkipWithError("the configuration was not answered");
}

void BM_ConfigurationOnAnIdleServer(benchmark::State& state)
{
    for (auto _ : state)
        askConfiguration(state);
}

// 1,100 devices polling the server for as long as this lives; then the server is stopped and gone.
class HeldPolls {
public:
    HeldPolls()
    {
        // Started here, not by the first device: a repetition begins with no server, and a
        // thousand devices starting one each would race.
        const int port = server().port();
        std::vector<vq::server::AccessTokens::Person> owners;
        for (int i = 0; i < kHeldPolls; ++i)
            owners.push_back({"device-" + std::to_string(i), "", ""});
        server().accessTokens().add("token-devices", owners);
        for (int i = 0; i < kHeldPolls; ++i) {
            m_devices.emplace_back([i, port, this] {
                httplib::Client device("127.0.0.1", port);
                device.set_read_timeout(60);
                // A refused poll (503 past the family's ceiling) tries again after the client's first pause.
                while (!m_done) {
                    const auto answer = device.Get("/push/channel?alias=device-" + std::to_string(i) + "&wait=30&access_token=token-devices");
                    if (!answer || answer->status == 503)
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                }
            });
        }
        // Every device has polled once: one family's ceiling's worth wait, the rest are turned away.
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    ~HeldPolls()
    {
        m_done = true;
        server().stop();
        for (auto& device : m_devices)
            device.join();
        g_server.reset();
    }
    HeldPolls(const HeldPolls&) = delete;
    HeldPolls& operator=(const HeldPolls&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::vector<std::thread> m_devices;
};

void BM_ConfigurationWhile1100PollsWait(benchmark::State& state)
{
    HeldPolls polls;
    for (auto _ : state)
        askConfiguration(state);
}

// The configuration asked of the server while the polls wait and of an idle server of its own,
// one request each in turn, so the rest of the machine's load falls on both sides alike.
void printConfigurationInTurn()
{
    vq::server::StandInServer idle(std::string(VQ_SOURCE_DIR) + "/server/fixtures");
    if (!idle.start(0)) {
        benchrow::printMissing("stand-in: configuration while 1,100 polls wait / idle", "the idle server did not start");
        return;
    }
    {
        HeldPolls polls;
        const int busyPort = server().port();
        const auto figure = PairedRatio::measureTimed(
            [busyPort] {
                const auto start = std::chrono::steady_clock::now();
                return configurationAnswered(busyPort) ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : 0;
            },
            [&idle] {
                const auto start = std::chrono::steady_clock::now();
                return configurationAnswered(idle.port()) ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : 0;
            },
            41);
        PairedRatio::print("stand-in: configuration while 1,100 polls wait / idle", "BM_ConfigurationWhile1100PollsWait", figure,
            "the same request on an idle server", 3);
    }
    idle.stop();
}

// The server as `make run` starts it, in a process of its own, so its memory is its own.
class ServerProcess {
public:
    ServerProcess()
    {
        const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vaxiqo-server";
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        const std::string fixtures = std::string(VQ_SOURCE_DIR) + "/server/fixtures";
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--port"), const_cast<char*>("0"),
            const_cast<char*>("--fixtures"), const_cast<char*>(fixtures.c_str()), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        std::string line;
        char c = 0;
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(pipeEnds[0]);
        const auto colon = line.rfind(':');
        m_port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    int port() const { return m_port; }
    double residentMegabytes() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024;
        return 0;
    }

private:
    pid_t m_pid = 0;
    int m_port = 0;
};

std::string jpegOfSize(std::size_t bytes, int n)
{
    const auto encoded = platform::Image::solid(platform::Color::rgb(0.3, 0.5, n / 64.0), {32, 24})->jpegData(0.7);
    std::string jpeg(encoded.begin(), encoded.end());
    std::string comments;
    while (jpeg.size() + comments.size() < bytes) {
        comments += std::string{'\xFF', '\xFE', '\xFF', '\xFF'};
        comments += std::string(65533, static_cast<char>('a' + n % 26));
    }
    return jpeg.insert(2, comments);
}

void BM_TwentyUploadsOf10MbThenOf7Mb(benchmark::State& state)
{
    const std::string time = "1700000000000";
    const auto token = vq::server::SharedSettings::imageUploadToken().value_or("");
    const httplib::Headers headers{{"time", time}, {"key", platform::crypto::md5Hex(token + time, platform::crypto::HexCase::Upper)}};
    std::vector<std::string> large;
    std::vector<std::string> kept;
    for (int n = 0; n < kUploads; ++n) {
        large.push_back(jpegOfSize(10 * 1024 * 1024, n));
        kept.push_back(jpegOfSize(7 * 1024 * 1024 + 512 * 1024, n + kUploads));
    }
    ServerProcess process;
    if (process.port() == 0)
        return state.SkipWithError("vaxiqo-server did not start");
    const double before = process.residentMegabytes();
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", process.port());
        for (const auto* set : {&large, &kept})
            for (const auto& picture : *set)
                client.Post("/upload", headers, picture, "image/jpeg");
    }
    state.counters["server_resident_MB_before"] = before;
    state.counters["server_resident_MB_after"] = process.residentMegabytes();
}

BENCHMARK(BM_ConfigurationOnAnIdleServer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigurationWhile1100PollsWait)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TwentyUploadsOf10MbThenOf7Mb)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(1);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        if (reporter.ratio("BM_ConfigurationWhile1100PollsWait", "BM_ConfigurationOnAnIdleServer") > 0)
            printConfigurationInTurn();
        else
            benchrow::printMissing("stand-in: configuration while 1,100 polls wait / idle", "not measured");
    });
    if (g_server)
        g_server->stop();
    return 0;
}

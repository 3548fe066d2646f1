// The stand-in server under the loads a stranger can put on it: 1,100 push polls held open while
// a parent asks for the configuration (beside the same request on an idle server), and twenty
// uploads of 10 MB followed by twenty of 7.5 MB (the resident memory they leave is reported).
// Prints the ratio of the busy configuration request to the idle one (floor 3x).
#include "platform/crypto/Md5.h"
#include "platform/graphics/Image.h"
#include "server/SharedSettings.h"
#include "server/StandInServer.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

void askConfiguration(benchmark::State& state)
{
    httplib::Client client("127.0.0.1", server().port());
    client.set_read_timeout(60);
    const auto answer = client.Get("/vq/common/config_info");
    if (!answer || answer->status != 200)
        state.SkipWithError("the configuration was not answered");
}

void BM_ConfigurationOnAnIdleServer(benchmark::State& state)
{
    for (auto _ : state)
        askConfiguration(state);
}

void BM_ConfigurationWhile1100PollsWait(benchmark::State& state)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> devices;
    for (int i = 0; i < kHeldPolls; ++i) {
        devices.emplace_back([i, &done] {
            httplib::Client device("127.0.0.1", server().port());
            device.set_read_timeout(60);
            // A refused poll (503 past the ceiling) tries again, as a device backs off and returns.
            while (!done)
                device.Get("/push/channel?alias=device-" + std::to_string(i) + "&wait=30");
        });
    }
    for (auto _ : state)
        askConfiguration(state);
    done = true;
    server().stop();
    for (auto& device : devices)
        device.join();
    g_server.reset();
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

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
    const long before = residentKilobytes();
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", server().port());
        for (const auto* set : {&large, &kept})
            for (const auto& picture : *set)
                client.Post("/upload", headers, picture, "image/jpeg");
    }
    state.counters["resident_growth_MB"] = double(residentKilobytes() - before) / 1024;
}

BENCHMARK(BM_ConfigurationOnAnIdleServer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConfigurationWhile1100PollsWait)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TwentyUploadsOf10MbThenOf7Mb)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("\n");
    reporter.printRatio("BM_ConfigurationWhile1100PollsWait", "BM_ConfigurationOnAnIdleServer", "the same request on an idle server", 3);
    if (g_server)
        g_server->stop();
    return 0;
}

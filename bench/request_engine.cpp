// One request through the whole request engine (address, common parameters, reply envelope, cipher)
// against a server of the benchmark's own on loopback that keeps its connections, as a real
// application server does, beside a bare libcurl GET of the same route and reply on one kept easy
// handle (so on one kept connection). The stand-in server only makes the replies (its envelope and
// cipher); it closes every connection after one request, which would hide the engine's own cost
// under a new connection's. A 4 KB reply, plain and enciphered. Prints each ratio (aim 1.3x for
// both), from requests of the two taken in turn. The enciphered reply is also measured against a
// floor that deciphers it as the engine must (nettle's Base64 and DES, then nlohmann): on 4 KB that
// work is about a quarter of the request, and bare libcurl does none of it. A 1 MB enciphered reply
// against the same floor shows the large reply's road (read off the main thread once, then handed
// over). Then checks that the engine reuses its connections (libcurl's pool): the connections the
// server saw for a run of engine requests.
#include "core/Keys.h"
#include "core/net/AuthenticationBusiness.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/util/Helpers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "server/Envelope.h"
#include "server/StandInServer.h"

#include "bench/KeepAliveServer.h"
#include "bench/PairedRatio.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nettle/base64.h>
#include <nettle/des.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr const char* kPlainPath = "/vq/moments";
constexpr const char* kCipherPath = "/vq/moments/findOne";
constexpr const char* kLargeCipherPath = "/vq/moments/findAll";

std::unique_ptr<vq::server::StandInServer> g_server;
std::unique_ptr<KeepAliveServer> g_keptServer;

// An envelope of class-circle moments of about `bytes`.
vq::server::Json replyOf(std::size_t bytes)
{
    vq::server::Json moments = vq::server::Json::array();
    // "[]" and a comma between two moments.
    std::size_t size = 1;
    for (int i = 0; size < bytes; ++i) {
        moments.push_back({{"moment_id", "m" + std::to_string(i)}, {"content", "今天我们去公园春游，小朋友们都很开心"},
                           {"creator_name", "王老师"}, {"praise_count", std::to_string(i % 7)}});
        size += moments.back().dump().size() + 1;
    }
    return {{"return_code", "0"}, {"error_code", ""}, {"error_msg", ""}, {"des_expired", "0"}, {"moments", moments}};
}

void setUp()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    const auto root = std::filesystem::temp_directory_path() / ("vq-bench-engine-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    platform::Sandbox::setRoot(root);
    platform::UserDefaults::resetStandardUserDefaults();
    platform::RunLoop::main().bindToCurrentThread();
    vq::AuthenticationBusiness::getSecretKeyFromServer([](const std::string&) {}, nullptr);
    vq::saveUserDefault(platform::Value(true), vq::kUserDefaultNetworkState);

    g_server = std::make_unique<vq::server::StandInServer>(std::string(VQ_SOURCE_DIR) + "/server/fixtures");
    g_server->start(0);
    const auto reply = replyOf(4000);
    g_keptServer = std::make_unique<KeepAliveServer>();
    g_keptServer->answer(kPlainPath, reply.dump());
    g_keptServer->answer(kCipherPath, vq::server::Envelope::enciphered(reply, g_server->cipher()).dump());
    g_keptServer->answer(kLargeCipherPath, vq::server::Envelope::enciphered(replyOf(1024 * 1024), g_server->cipher()).dump());
    if (!g_keptServer->start()) {
        std::fprintf(stderr, "bench_request_engine: the keep-alive server did not start\n");
        std::exit(1);
    }
    vq::RequestEnvironment::updateConfig({{"env_configs", {{"api_endpoint", g_keptServer->baseUrl()}}}});
}

// One request through the engine, run to its answer; whether it succeeded.
bool engineRequestOnce(const char* path)
{
    static const platform::Json parameters{{"client_role", "1"}, {"request_from", "0"}, {"app", "1"}, {"platform", "0"},
                                           {"build_num", "320"}, {"channel", "fir"}, {"encrypted", "0"}, {"api_version", "1.2"}};
    bool done = false;
    bool ok = false;
    vq::RequestMethod::request(path, vq::kGet, parameters, [&](const vq::RequestMethod::Reply& reply) { ok = reply.contains("moments"); done = true; },
        [&](const std::optional<std::string>&) { done = true; });
    platform::RunLoop::main().runUntil([&] { return done; });
    return ok;
}

void engineRequest(benchmark::State& state, const char* path)
{
    setUp();
    for (auto _ : state) {
        if (!engineRequestOnce(path))
            state.SkipWithError("the engine did not succeed");
    }
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string bareUrl(const char* path)
{
    return g_keptServer->url(path) + "?client_role=1&request_from=0&app=1&platform=0&build_num=320&channel=fir&encrypted=0&api_version=1.2";
}

// One GET on one kept easy handle, as a careful client without the engine would make it: the
// engine's one multi handle keeps resolved names (and connections, where a server keeps them)
// across its requests, so the floor keeps one handle.
std::string fetch(const std::string& url)
{
    static CURL* const curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(curl);
    return body;
}

void bareCurl(benchmark::State& state, const char* path)
{
    setUp();
    const std::string url = bareUrl(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(fetch(url));
}

// The reply's "encrypt" text deciphered and parsed with the libraries directly.
bool decipherDirectly(const std::string& body, const std::string& keyText)
{
    const auto outer = nlohmann::json::parse(body, nullptr, false);
    if (!outer.is_object() || !outer.contains("encrypt"))
        return false;
    const auto& text = outer["encrypt"].get_ref<const std::string&>();
    std::string cipher(BASE64_DECODE_LENGTH(text.size()), '\0');
    base64_decode_ctx base64;
    base64_decode_init(&base64);
    std::size_t length = cipher.size();
    if (!base64_decode_update(&base64, &length, reinterpret_cast<std::uint8_t*>(cipher.data()), text.size(), text.data())
        || !base64_decode_final(&base64) || length == 0 || length % DES_BLOCK_SIZE != 0)
        return false;
    std::uint8_t key[DES_KEY_SIZE] = {};
    std::copy_n(keyText.begin(), std::min(keyText.size(), sizeof key), key);
    des_ctx des;
    des_set_key(&des, key);
    std::string plain(length, '\0');
    des_decrypt(&des, length, reinterpret_cast<std::uint8_t*>(plain.data()), reinterpret_cast<const std::uint8_t*>(cipher.data()));
    const std::size_t padding = static_cast<unsigned char>(plain.back());
    if (padding == 0 || padding > DES_BLOCK_SIZE)
        return false;
    plain.resize(length - padding);
    return nlohmann::json::parse(plain, nullptr, false).contains("moments");
}

std::string secretKey()
{
    return platform::UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultSecretKey).value_or("");
}

void curlDeciphered(benchmark::State& state, const char* path)
{
    setUp();
    const std::string key = secretKey();
    const std::string url = bareUrl(path);
    for (auto _ : state) {
        if (!decipherDirectly(fetch(url), key))
            state.SkipWithError("the reply did not decipher");
    }
}

constexpr int kPairs = 1001;

// The engine's requests to a server that keeps connections go on the connection of the one
// before: a handful of connections at most for a run of requests, not one each.
void checkConnectionsKept()
{
    constexpr int kRequests = 200;
    setUp();
    engineRequestOnce(kPlainPath);
    g_keptServer->resetCounts();
    for (int i = 0; i < kRequests; ++i)
        engineRequestOnce(i % 2 ? kPlainPath : kCipherPath);
    const int connections = g_keptServer->connections();
    std::printf("%-28s %d connections for %d engine requests (%d answered) to a server that keeps them\n", "BM_EngineConnections",
        connections, kRequests, g_keptServer->requests());
    benchrow::print("request engine: connections for 200 requests to a keep-alive server", "1 (one kept)",
        std::to_string(connections), "2", benchrow::verdict(connections <= 2 && g_keptServer->requests() == kRequests));
}
// A 1 MB sample takes some 50 times as long.
constexpr int kLargePairs = 101;

// Each engine benchmark against its floor, one request of each in turn.
void comparePaired(const RatioReporter& reporter)
{
    auto paired = [&reporter](const char* row, const char* ours, const char* floor, const std::function<void()>& oursSample,
                      const std::function<void()>& floorSample, const char* against, double aim, int pairs = kPairs) {
        if (reporter.ratio(ours, floor) > 0)
            PairedRatio::print(row, ours, PairedRatio::measure(oursSample, floorSample, pairs), against, aim);
    };
    const std::string plainUrl = bareUrl(kPlainPath);
    const std::string cipherUrl = bareUrl(kCipherPath);
    const std::string key = secretKey();
    paired("request engine, plain GET / bare libcurl", "BM_EnginePlain", "BM_CurlPlain", [] { engineRequestOnce(kPlainPath); }, [&] { fetch(plainUrl); }, "bare libcurl GET", 1.3);
    paired("request engine, enciphered / bare libcurl", "BM_EngineEnciphered", "BM_CurlEnciphered", [] { engineRequestOnce(kCipherPath); }, [&] { fetch(cipherUrl); },
        "bare libcurl GET", 0);
    paired("request engine, enciphered / libcurl + deciphering", "BM_EngineEnciphered", "BM_CurlEncipheredDeciphered", [] { engineRequestOnce(kCipherPath); },
        [&] { decipherDirectly(fetch(cipherUrl), key); }, "libcurl GET + nettle/nlohmann decipher", 1.3);
    const std::string largeUrl = bareUrl(kLargeCipherPath);
    paired("request engine, 1 MB enciphered / libcurl + deciphering", "BM_EngineEncipheredLarge", "BM_CurlEncipheredDecipheredLarge",
        [] { engineRequestOnce(kLargeCipherPath); }, [&] { decipherDirectly(fetch(largeUrl), key); },
        "libcurl GET + nettle/nlohmann decipher", 1.3, kLargePairs);
    checkConnectionsKept();
}

void BM_EnginePlain(benchmark::State& state) { engineRequest(state, kPlainPath); }
void BM_CurlPlain(benchmark::State& state) { bareCurl(state, kPlainPath); }
void BM_EngineEnciphered(benchmark::State& state) { engineRequest(state, kCipherPath); }
void BM_CurlEnciphered(benchmark::State& state) { bareCurl(state, kCipherPath); }
void BM_CurlEncipheredDeciphered(benchmark::State& state) { curlDeciphered(state, kCipherPath); }
void BM_EngineEncipheredLarge(benchmark::State& state) { engineRequest(state, kLargeCipherPath); }
void BM_CurlEncipheredDecipheredLarge(benchmark::State& state) { curlDeciphered(state, kLargeCipherPath); }

BENCHMARK(BM_EnginePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurlPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineEnciphered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurlEnciphered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurlEncipheredDeciphered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineEncipheredLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlEncipheredDecipheredLarge)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv, [&reporter] { comparePaired(reporter); });
    if (g_keptServer)
        g_keptServer->stop();
    if (g_server)
        g_server->stop();
    std::error_code error;
    std::filesystem::remove_all(platform::Sandbox::root(), error);
    return 0;
}

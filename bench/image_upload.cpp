// Nine 200 KB photos uploaded one after another through the image client (signature headers,
// blocking upload on a background queue, reply mapping), beside nine bare libcurl POSTs of the
// same bytes and headers to the same route on one kept connection. Prints the ratio (floor 1.2x).
#include "core/net/PicServiceManager.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestMethod.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "server/StandInServer.h"

#include "bench/PairedRatio.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kPhotos = 9;
constexpr std::size_t kPhotoBytes = 200 * 1024;

std::unique_ptr<vq::server::StandInServer> g_server;
std::vector<std::string> g_photos;

void setUp()
{
    if (g_server)
        return;
    platform::RunLoop::main().bindToCurrentThread();
    g_server = std::make_unique<vq::server::StandInServer>(std::string(VQ_SOURCE_DIR) + "/server/fixtures");
    g_server->start(0);
    vq::RequestEnvironment::updateConfig({{"env_configs", {{"zimg_upload_endpoint", g_server->url("/upload")}}}});
    std::mt19937 random(7);
    // The image server takes JPEG pictures only: a frame header and a scan around random bytes.
    const std::string head("\xFF\xD8\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00"
                           "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 25);
    for (int i = 0; i < kPhotos; ++i) {
        std::string bytes(kPhotoBytes, '\0');
        for (auto& byte : bytes)
            byte = static_cast<char>(random());
        bytes.replace(0, head.size(), head);
        bytes[bytes.size() - 2] = '\xFF';
        bytes[bytes.size() - 1] = '\xD9';
        g_photos.push_back(std::move(bytes));
    }
}

// What the client's upload does with prepared JPEG bytes: sign, send, wait, map the reply. The
// number of uploads that succeeded.
int clientUploadNine()
{
    std::atomic<bool> finished{false};
    int ids = 0;
    platform::dispatch::globalQueue().async([&] {
        for (const auto& photo : g_photos) {
            vq::PicServiceManager().uploadImageWithUrl(g_server->url("/upload"), photo, "image/jpeg",
                [&](const platform::Json& reply) { ids += reply.contains("info"); }, nullptr);
        }
        finished = true;
    });
    platform::RunLoop::main().runUntil([&] { return finished.load(); }, 60);
    return ids;
}

void BM_ClientUploadNine(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        if (clientUploadNine() != kPhotos)
            state.SkipWithError("not every upload succeeded");
    }
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

// On one kept easy handle: the client's uploads reuse their connection, so the floor does too.
void curlUploadNine()
{
    static CURL* const curl = curl_easy_init();
    for (const auto& photo : g_photos) {
        const auto request = vq::PicServiceManager::uploadRequest(g_server->url("/upload"), photo, "image/jpeg",
                                                                  vq::PicServiceManager::nowTimeStamp());
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, photo.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(photo.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
    }
}

void BM_CurlUploadNine(benchmark::State& state)
{
    setUp();
    for (auto _ : state)
        curlUploadNine();
}

BENCHMARK(BM_ClientUploadNine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlUploadNine)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    RatioReporter reporter;
    // Nine of ours and nine bare ones in turn as well: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        if (reporter.ratio("BM_ClientUploadNine", "BM_CurlUploadNine") > 0)
            PairedRatio::print("nine photo uploads / bare libcurl", "BM_ClientUploadNine",
                PairedRatio::measure([] { clientUploadNine(); }, curlUploadNine, 31), "nine bare libcurl uploads", 1.2);
    });
    std::printf("\n");
    reporter.printRatio("", "BM_ClientUploadNine", "BM_CurlUploadNine", "nine bare libcurl uploads", 1.2);
    if (g_server)
        g_server->stop();
    return 0;
}

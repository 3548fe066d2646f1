// A reply's parse road (depth check, parse, envelope status) for two 1 MB replies, one of 100,000
// keys in one object and one of a 2,000-record list, beside plain nlohmann::json::parse of the
// same bytes. Prints each ratio (aim 1.5x).
#include "core/net/RequestBaseResult.h"
#include "platform/json/Json.h"
#include "platform/json/JsonMapper.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string envelopeAround(const std::string& data)
{
    return R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":)" + data + "}";
}

// 100,000 members in one object: about 1 MB.
const std::string& replyOfKeys()
{
    static const std::string reply = [] {
        std::string data = "{";
        for (int i = 0; i < 100000; ++i)
            data += (i ? ",\"k" : "\"k") + std::to_string(100000 + i) + "\":" + std::to_string(10 + i % 90);
        return envelopeAround(data + "}");
    }();
    return reply;
}

// 2,000 class-circle records of about 500 bytes each: about 1 MB.
const std::string& replyOfRecords()
{
    static const std::string reply = [] {
        std::string data = "[";
        constexpr int kRecords = 2000;
        for (int i = 0; i < kRecords; ++i) {
            std::string content(360, 'a');
            data += std::string(i ? "," : "") + R"({"moment_id":"m)" + std::to_string(i)
                + R"(","creator_id":"10001","creator_display_name":"王老师","created_at":1700000000,)"
                + R"("images":["img-1","img-2"],"already_thumbup":false,"content":")" + content + "\"}";
        }
        return envelopeAround(data + "]");
    }();
    return reply;
}

void ourRoad(benchmark::State& state, const std::string& reply)
{
    for (auto _ : state) {
        auto parsed = platform::json::parse(reply);
        if (!parsed) {
            state.SkipWithError("the reply did not parse");
            return;
        }
        auto status = platform::json::mapObject<vq::RequestBaseResult>(*parsed);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void plainParse(benchmark::State& state, const std::string& reply)
{
    for (auto _ : state) {
        auto parsed = nlohmann::json::parse(reply);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

void BM_OursKeys(benchmark::State& state) { ourRoad(state, replyOfKeys()); }
void BM_PlainKeys(benchmark::State& state) { plainParse(state, replyOfKeys()); }
void BM_OursRecords(benchmark::State& state) { ourRoad(state, replyOfRecords()); }
void BM_PlainRecords(benchmark::State& state) { plainParse(state, replyOfRecords()); }

BENCHMARK(BM_OursKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRecords)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    // Each ratio from runs of the two in turn: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        reporter.printPaired("JSON decode, keys / nlohmann", "BM_OursKeys", "BM_PlainKeys", "nlohmann::json::parse", 1.5);
        reporter.printPaired("JSON decode, records / nlohmann", "BM_OursRecords", "BM_PlainRecords", "nlohmann::json::parse", 1.5);
    });
    return 0;
}

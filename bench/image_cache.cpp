// The image cache's memory and disk hits for a 100 KB JPEG against reading and decoding the same
// file directly (the floor). Prints each ratio; a disk hit aims at 1.2x of the floor.
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageCache.h"

#include "bench/PairedRatio.h"
#include "bench/PhotoJpeg.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <unistd.h>

namespace {

const std::string kKey = "http://127.0.0.1/images/0123456789abcdef?p=0";


// A photo-like JPEG near 100 KB.
std::string photoJpegText()
{
    const auto bytes = photoJpeg(640, 480, 40, 0.8);
    return std::string(bytes.begin(), bytes.end());
}

struct Setup {
    Setup()
        : folder(std::filesystem::temp_directory_path() / ("vq-bench-image-cache-" + std::to_string(getpid())))
        , cache("bench", folder)
    {
        bytes = photoJpegText();
        cache.storeImageDataToDisk(bytes, kKey);
        path = cache.cachePathForKey(kKey);
    }
    ~Setup() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    platform::ui::ImageCache cache;
    std::string bytes;
    std::filesystem::path path;
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

void readAndDecode()
{
    const auto bytes = platform::files::read(setup().path);
    auto image = platform::Image::decode(std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
    benchmark::DoNotOptimize(image);
}

void diskHit()
{
    auto& cache = setup().cache;
    cache.clearMemory();
    auto image = cache.imageFromDiskCache(kKey);
    benchmark::DoNotOptimize(image);
}

void BM_ReadAndDecode(benchmark::State& state)
{
    for (auto _ : state)
        readAndDecode();
}
BENCHMARK(BM_ReadAndDecode);

void BM_DiskHit(benchmark::State& state)
{
    for (auto _ : state)
        diskHit();
}
BENCHMARK(BM_DiskHit);

void BM_MemoryHit(benchmark::State& state)
{
    auto& cache = setup().cache;
    cache.imageFromDiskCache(kKey);
    for (auto _ : state) {
        auto image = cache.imageFromMemoryCache(kKey);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MemoryHit);

}

int main(int argc, char** argv)
{
    std::printf("JPEG of %zu bytes\n", setup().bytes.size());
    RatioReporter reporter;
    // A disk hit and the floor in turn as well: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        // A 2 ms sample is shorter than the turns a busy machine hands out, so one preempted
        // sample decided its pair: each sample is twenty of them.
        constexpr int kPerSample = 20;
        auto repeated = [](void (*work)()) {
            return [work] {
                for (int i = 0; i < kPerSample; ++i)
                    work();
            };
        };
        if (reporter.ratio("BM_DiskHit", "BM_ReadAndDecode") > 0)
            PairedRatio::print("image cache disk hit / read and decode", "BM_DiskHit",
                PairedRatio::measure(repeated(diskHit), repeated(readAndDecode), 61), "reading and decoding the file twenty times", 1.2);
    });

    std::printf("\n");
    reporter.printRatio("", "BM_DiskHit", "BM_ReadAndDecode", "reading and decoding the file", 1.2);
    reporter.printRatio("", "BM_MemoryHit", "BM_ReadAndDecode", "reading and decoding the file", 1.2);
    return 0;
}

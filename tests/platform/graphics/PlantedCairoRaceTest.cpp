// A race planted in a cairo write callback of ours (as Image::pngData's), beside cairo's and
// libpng's frames: run only by the ThreadSanitizer build's tsan_planted_cairo_race
// (VQ_PLANTED_RACES set), which passes only when ThreadSanitizer reports it. It shows that
// tests/tsan.supp's entry for cairo hides no race of our callbacks.
#include <cairo.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// What both encodings wrote, counted without a lock: the planted race.
unsigned long g_plantedBytesWritten = 0;

cairo_status_t countPlantedBytes(void*, const unsigned char*, unsigned int length)
{
    g_plantedBytesWritten += length;
    return CAIRO_STATUS_SUCCESS;
}

TEST(PlantedCairoRace, ACairoWriteCallbackCountingWithoutALockIsReported)
{
    if (!std::getenv("VQ_PLANTED_RACES"))
        GTEST_SKIP() << "a planted race, for the ThreadSanitizer build's tsan_planted_cairo_race";
    std::atomic<int> started{0};
    auto encode = [&] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        // Both threads encode at once; the relaxed atomic orders nothing between them.
        started.fetch_add(1, std::memory_order_relaxed);
        while (started.load(std::memory_order_relaxed) < 2)
            std::this_thread::yield();
        EXPECT_EQ(cairo_surface_write_to_png_stream(surface, countPlantedBytes, nullptr), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    };
    std::thread first(encode);
    std::thread second(encode);
    first.join();
    second.join();
    EXPECT_GT(g_plantedBytesWritten, 0u);
}

}

// Stored archives read back from disk: any bytes as the archive of a stored object (the tables'
// `json` column), and as the album's record file. What unarchives is archived again and must
// read back as the same value.
#include "core/store/ObjectArchive.h"
#include "platform/devices/PhotoRecords.h"
#include "platform/json/Json.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vqfuzz::useScratchSandbox();
    if (const auto value = vq::ObjectArchive::unarchive(vq::Blob(data, data + size))) {
        const auto again = vq::ObjectArchive::archive(*value);
        if (!again)
            std::abort();
        const auto reread = vq::ObjectArchive::unarchive(*again);
        if (!reread || platform::json::dump(*reread) != platform::json::dump(*value))
            std::abort();
    }
    const auto records = platform::PhotoRecords::file();
    std::filesystem::create_directories(records.parent_path());
    std::ofstream(records, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    platform::PhotoRecords::all();
    return 0;
}

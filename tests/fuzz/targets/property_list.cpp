// Property lists from disk: any bytes as an XML or binary property list, as a keyed archive, and
// as the user defaults file a launch reads. What decodes is encoded again both ways.
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto value = platform::Value::fromPropertyList(bytes)) {
        platform::Value::fromPropertyList(value->toXml());
        platform::Value::fromPropertyList(value->toBinary());
        value->description();
    }
    platform::KeyedArchive::unarchiveObjectWithData(bytes);

    // A plain write: the atomic one syncs to disk and would slow the run a hundredfold.
    const auto file = vqfuzz::useScratchSandbox() / "defaults.plist";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    platform::UserDefaults defaults(file);
    defaults.dictionaryRepresentation();
    platform::KeyedArchive::unarchiveObjectWithFile(file);
    return 0;
}

#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Archives one root value (date, text, number, data, list, dictionary, nested) as a binary
// property list. Files are written atomically and owner-only. Bytes or a file that do not decode
// as an archive yield "no value", never a crash.
class KeyedArchive {
public:
    static std::string archivedData(const Value& root);
    static std::optional<Value> unarchiveObjectWithData(std::string_view bytes);

    // Answers whether the file now holds the archive.
    static bool archiveRootObject(const Value& root, const std::filesystem::path& file);
    static std::optional<Value> unarchiveObjectWithFile(const std::filesystem::path& file);
};

}

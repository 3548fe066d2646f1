#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/FileUtil.h"

namespace platform {

namespace {

// The envelope marks the file as ours, so any other property list is refused.
constexpr const char* kArchiverKey = "$archiver";
constexpr const char* kArchiverName = "VQKeyedArchive";
constexpr const char* kVersionKey = "$version";
constexpr std::int64_t kVersion = 1;
constexpr const char* kRootKey = "root";

}

std::string KeyedArchive::archivedData(const Value& root)
{
    Value envelope;
    envelope.set(kArchiverKey, kArchiverName);
    envelope.set(kVersionKey, kVersion);
    envelope.set(kRootKey, root);
    return envelope.toBinary();
}

std::optional<Value> KeyedArchive::unarchiveObjectWithData(std::string_view bytes)
{
    auto envelope = Value::fromPropertyList(bytes);
    if (!envelope || (*envelope)[kArchiverKey].asText() != kArchiverName || !envelope->contains(kRootKey))
        return std::nullopt;
    const Value& root = (*envelope)[kRootKey];
    if (root.isNull())
        return std::nullopt;
    return root;
}

bool KeyedArchive::archiveRootObject(const Value& root, const std::filesystem::path& file)
{
    return files::writeAtomically(file, archivedData(root));
}

std::optional<Value> KeyedArchive::unarchiveObjectWithFile(const std::filesystem::path& file)
{
    auto bytes = files::read(file);
    if (!bytes)
        return std::nullopt;
    return unarchiveObjectWithData(*bytes);
}

}

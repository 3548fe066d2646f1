#pragma once

#include "core/store/SqlValue.h"

#include "platform/json/Json.h"

#include <optional>

namespace vq {

using Json = platform::Json;

// The archive of a stored object (the `json` column): a binary property list of the value.
// Dictionaries keep their key order; null travels as the keyed-archive null reference.
class ObjectArchive {
public:
    // Nothing when the value cannot be archived (a discarded or binary value anywhere inside).
    static std::optional<Blob> archive(const Json& object);
    // Nothing when the bytes are not an archive of ours.
    static std::optional<Json> unarchive(const Blob& bytes);
};

}

#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <optional>

namespace vq {

// The date of the last sign-in, which the root choice reads. It is archived in caches and in a
// copy beside the user defaults: caches may be emptied or damaged, and that alone must not sign
// the parent out while the session's token (kept with the user defaults) stands.
class LoginDateArchive {
public:
    // A date after a sign-in, an empty root when the session ends.
    static void archive(const platform::Value& root);
    // The caches archive, or the copy when the caches one is missing or does not read.
    static std::optional<platform::Date> loginDate();
    // Both files gone (the clean-up before a sign-in).
    static void remove();

    static std::filesystem::path cachesPath();
    static std::filesystem::path copyPath();
};

}

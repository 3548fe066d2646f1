/*
 * Stores the sign-in date in two files of the same name in different folders and reads the caches
 * one first.
 */
#include "core/session/LoginDateArchive.h"

#include "core/Keys.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"

#include <system_error>

namespace vq {

void LoginDateArchive::archive(const platform::Value& root)
{
    platform::KeyedArchive::archiveRootObject(root, cachesPath());
    // Both files must get the same root: a stale copy would bring an old date back once caches are
    // emptied.
    platform::KeyedArchive::archiveRootObject(root, copyPath());
}

std::optional<platform::Date> LoginDateArchive::loginDate()
{
    auto archived = platform::KeyedArchive::unarchiveObjectWithFile(cachesPath());
    // Only an archive that does not read leads to the copy; one that reads but holds no date
    // answers none.
    if (!archived)
        archived = platform::KeyedArchive::unarchiveObjectWithFile(copyPath());
    return archived ? archived->asDate() : std::nullopt;
}

void LoginDateArchive::remove()
{
    // With an error code, remove() reports a failure instead of throwing, so the second file is
    // still tried.
    std::error_code error;
    std::filesystem::remove(cachesPath(), error);
    std::filesystem::remove(copyPath(), error);
}

std::filesystem::path LoginDateArchive::cachesPath()
{
    return platform::Sandbox::caches() / kLoginSuccessTimeArchive;
}

std::filesystem::path LoginDateArchive::copyPath()
{
    return platform::Sandbox::preferences() / kLoginSuccessTimeArchive;
}

}

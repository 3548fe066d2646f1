/*
 * Keeps a JSON dictionary of months as one archive file in the caches folder. Writing replaces the
 * whole file; reading checks the path, the bytes and the decoded type in turn and gives none at
 * the first that fails.
 */
#include "attendance/records/MonthArchive.h"

#include "core/store/DamagedDatabase.h"
#include "core/store/ObjectArchive.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <system_error>

namespace vq {

bool MonthArchive::write(const std::string& fileName, const platform::Json& months)
{
    // Encoding comes first, so months that cannot be encoded leave the existing file as it was.
    const auto bytes = ObjectArchive::archive(months);
    if (!bytes)
        return false;
    platform::files::makeFolders(platform::Sandbox::caches());
    const auto path = platform::Sandbox::caches() / fileName;
    // A folder in the file's place would refuse every write from now on.
    if (isOccupiedByNonFile(path.string()) && !setDamagedCacheFileAside(path.string()))
        return false;
    return platform::files::writeAtomically(path,
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<platform::Json> MonthArchive::read(const std::string& fileName)
{
    const auto path = platform::Sandbox::caches() / fileName;
    std::error_code error;
    // symlink_status does not follow links, so a link that points to nothing still counts as
    // present and is checked below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return std::nullopt;
    if (isOccupiedByNonFile(path.string())) {
        setDamagedCacheFileAside(path.string());
        return std::nullopt;
    }
    const auto bytes = platform::files::read(path);
    // A failed read says nothing about the content, so the file stays where it is.
    if (!bytes)
        return std::nullopt;
    auto months = ObjectArchive::unarchive(Blob(bytes->begin(), bytes->end()));
    if (!months || !months->is_object()) {
        setDamagedCacheFileAside(path.string());
        return std::nullopt;
    }
    return months;
}

}

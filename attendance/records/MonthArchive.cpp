#include "attendance/records/MonthArchive.h"

#include "core/store/ObjectArchive.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

namespace vq {

bool MonthArchive::write(const std::string& fileName, const platform::Json& months)
{
    const auto bytes = ObjectArchive::archive(months);
    if (!bytes)
        return false;
    platform::files::makeFolders(platform::Sandbox::caches());
    return platform::files::writeAtomically(platform::Sandbox::caches() / fileName,
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<platform::Json> MonthArchive::read(const std::string& fileName)
{
    const auto bytes = platform::files::read(platform::Sandbox::caches() / fileName);
    if (!bytes)
        return std::nullopt;
    auto months = ObjectArchive::unarchive(Blob(bytes->begin(), bytes->end()));
    if (!months || !months->is_object())
        return std::nullopt;
    return months;
}

}

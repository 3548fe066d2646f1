#include "core/util/Helpers.h"

#include "core/Keys.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>

namespace vq {

namespace {

bool staysInside(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute() || !relative.has_filename())
        return false;
    return std::none_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}

void deleteFilesAtPaths(const platform::Value::Array& paths)
{
    for (const auto& path : paths) {
        if (!path.isText() || path.asText().empty())
            continue;
        std::error_code error;
        std::filesystem::remove_all(path.asText(), error);
    }
}

std::filesystem::path tempClassNewsImageFolder()
{
    return platform::Sandbox::caches() / kTempClassNewsImageFolder;
}

void saveTempClassNewsImage(std::string_view data, const std::string& relativePath)
{
    std::filesystem::path relative(relativePath);
    if (!staysInside(relative))
        return;
    auto file = tempClassNewsImageFolder() / relative;
    if (!platform::files::makeFolders(file.parent_path()))
        return;
    platform::files::writeAtomically(file, data);
}

void saveTempClassNewsImage(const platform::Bytes& data, const std::string& relativePath)
{
    saveTempClassNewsImage(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), relativePath);
}

}

/*
 * Manages files on disk: it deletes lists of paths and stores photos under one folder in the
 * caches. A photo write first checks the relative path, then clears the way for each folder on it,
 * makes the missing folders and finally writes the file. A failure in the check, the folder making
 * or the write comes back as false.
 */
#include "core/util/Helpers.h"

#include "core/Keys.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>

namespace vq {

namespace {

// "1700/0.png" passes; an empty path, "/0.png", "1700/" and "../0.png" do not.
bool staysInside(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute() || !relative.has_filename())
        return false;
    return std::none_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

void moveAsideUnlessFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    // The link itself is examined, not its target, so even a link to a directory is moved aside.
    const auto status = std::filesystem::symlink_status(folder, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return;
    const auto movedTo = platform::files::moveAside(folder);
    platform::Log::write("照片文件夹 " + folder.filename().string() + " 的位置被占用"
        + (movedTo ? "，已移到 " + movedTo->filename().string() : "，无法移开"));
}

}

void deleteFilesAtPaths(const platform::Value::Array& paths)
{
    for (const auto& path : paths) {
        if (!path.isText() || path.asText().empty())
            continue;
        // Taking the error code keeps one failed path from throwing and ending the loop.
        std::error_code error;
        std::filesystem::remove_all(path.asText(), error);
    }
}

std::filesystem::path tempClassNewsImageFolder()
{
    return platform::Sandbox::caches() / kTempClassNewsImageFolder;
}

bool saveTempClassNewsImage(std::string_view data, const std::string& relativePath)
{
    std::filesystem::path relative(relativePath);
    if (!staysInside(relative))
        return false;
    // The check has to come first: joining an absolute path would discard the folder on the left.
    auto file = tempClassNewsImageFolder() / relative;
    // Anything but a folder where a folder of the path belongs is moved aside, as a damaged
    // database is, so the photos of new posts can still be written.
    auto folder = tempClassNewsImageFolder();
    // Goes from the outermost folder inwards and stops before the file name: for "1700/0.png" it
    // looks at the photo folder, then at "1700" in it.
    for (auto part = relative.begin(); ; ++part) {
        moveAsideUnlessFolder(folder);
        if (std::next(part) == relative.end())
            break;
        folder /= *part;
    }
    if (!platform::files::makeFolders(file.parent_path()))
        return false;
    return platform::files::writeAtomically(file, data);
}

bool saveTempClassNewsImage(const platform::Bytes& data, const std::string& relativePath)
{
    return saveTempClassNewsImage(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), relativePath);
}

}

/*
 * Handles whole files through POSIX calls and reports failure by return value. A write fills a
 * temporary sibling and takes over the target's name only once complete, while a read accepts
 * regular files alone. The functions share no state, so a caller combines them as it needs.
 */
#include "platform/foundation/FileUtil.h"

#include "platform/foundation/Date.h"

#include <cmath>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::files {

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    // One write may take only part of the bytes: if 4 of 10 are taken, the next call offers the
    // last 6. Empty input succeeds without a call.
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}

bool writeAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode, Flush flush)
{
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkstemp replaces the X's in place, hence the writable, null-terminated copy.
    std::string pattern = path.string() + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && (flush == Flush::Later || ::fsync(fd) == 0);
    // The close comes first in the expression so that it runs even after a failed step, and its
    // own error also prevents the rename.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(name.data(), path.c_str()) == 0;
    if (!ok)
        ::unlink(name.data());
    return ok;
}

std::optional<std::string> read(const std::filesystem::path& path)
{
    // Non-blocking so that opening a FIFO with no writer returns at once; regular files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // Sized once: grown read by read, each larger copy freed the one before, and a heap trimmed
    // back after every free paid for its pages again (a 4 MB file: 1,400 page faults).
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        // Only a zero count ends the loop. The size from fstat is just a reservation, so a file
        // that grew meanwhile is still read to its end.
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

bool makeFolders(const std::filesystem::path& path, mode_t mode)
{
    if (path.empty())
        return false;
    std::filesystem::path partial;
    for (const auto& component : path) {
        partial /= component;
        // A folder that already exists makes mkdir fail and keeps its mode. For a new one, chmod
        // restores the bits the umask removed.
        if (::mkdir(partial.c_str(), mode) == 0)
            ::chmod(partial.c_str(), mode);
    }
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path)
{
    const auto seconds = static_cast<long long>(std::floor(platform::Date::now().secondsSince1970));
    const std::string stem = path.string() + ".corrupt-" + std::to_string(seconds);
    std::filesystem::path target = stem;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as taken. With
    // ".corrupt-100" and ".corrupt-100-2" present, the target ends in "-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, error)); ++n)
        target = stem + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0)
        return std::nullopt;
    return target;
}

}

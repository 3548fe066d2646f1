#include "platform/devices/AlbumEntries.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/ScaledImageFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {

namespace album_entries {

std::optional<Date> modificationDate(const struct stat& info)
{
    return Date{double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9};
}

// `regular` when the folder's listing already said so: the name is opened at once. Anything else
// (a link, a filesystem that does not say) is looked at first, so no FIFO or device is opened.
std::optional<Date> pictureDate(int folder, const char* name, bool regular)
{
    struct stat info {};
    if (!regular && (::fstatat(folder, name, &info, 0) != 0 || !S_ISREG(info.st_mode)))
        return std::nullopt;
    // Not blocking: the name may have become a FIFO since it was listed.
    const int file = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file < 0)
        return std::nullopt;
    std::array<unsigned char, 4> head{};
    std::size_t got = 0;
    const bool isFile = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    while (isFile && got < head.size()) {
        const ssize_t n = ::read(file, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(file);
    if (!isFile || !ScaledImageFile::startsLikeImage({head.data(), got}))
        return std::nullopt;
    return modificationDate(info);
}

constexpr std::size_t kChunk = 128;
constexpr std::size_t kThreads = 4;

// The names of one listing, opened chunk by chunk by whichever thread takes the next chunk. The
// folder stays open until every chunk taken is done.
struct Work {
    struct Name {
        std::string name;
        bool regular = false;
    };

    void run()
    {
        for (std::size_t chunk = next++; chunk < chunks; chunk = next++) {
            const std::size_t end = std::min(names.size(), (chunk + 1) * kChunk);
            for (std::size_t i = chunk * kChunk; i < end; ++i)
                dates[i] = pictureDate(folder, names[i].name.c_str(), names[i].regular);
            ++done;
            done.notify_all();
        }
    }

    int folder = -1;
    std::vector<Name> names;
    std::vector<std::optional<Date>> dates;
    std::size_t chunks = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
};

}

std::vector<AlbumEntry> albumEntries(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& wanted)
{
    std::vector<AlbumEntry> entries;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return entries;
    auto work = std::make_shared<album_entries::Work>();
    work->folder = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && wanted(name))
            work->names.push_back({name, entry->d_type == DT_REG});
    }
    work->dates.resize(work->names.size());
    work->chunks = (work->names.size() + album_entries::kChunk - 1) / album_entries::kChunk;
    // A few workers share the opening with this thread, which takes chunks too: a busy pool only
    // slows the listing, never stops it.
    for (std::size_t helper = 1; helper < std::min(work->chunks, album_entries::kThreads); ++helper)
        dispatch::globalQueue().async([work] { work->run(); });
    work->run();
    for (std::size_t done = work->done.load(); done < work->chunks; done = work->done.load())
        work->done.wait(done);
    ::closedir(listing);
    entries.reserve(work->names.size());
    for (std::size_t i = 0; i < work->names.size(); ++i) {
        if (work->dates[i])
            entries.push_back({std::move(work->names[i].name), *work->dates[i]});
    }
    return entries;
}

std::optional<Date> albumEntryDate(const std::filesystem::path& folder, const std::string& name)
{
    return album_entries::pictureDate(AT_FDCWD, (folder / name).c_str(), false);
}

}

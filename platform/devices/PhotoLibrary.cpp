#include "platform/devices/PhotoLibrary.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageContext.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <span>
#include <sstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool isImageFile(const fs::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

// Ids become file names: letters, digits, '-' and '_' only, so no id can point outside the album.
bool isSafeId(const std::string& id)
{
    return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

fs::path metaFor(const fs::path& file)
{
    fs::path meta = file;
    meta.replace_extension(".meta");
    return meta;
}

Date modificationDate(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return {};
    return Date{double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9};
}

std::optional<fs::path>& defaultAlbumFolder()
{
    static std::optional<fs::path> folder;
    return folder;
}

}

PhotoLibrary::PhotoLibrary(std::optional<fs::path> album)
    : m_album(album ? *album : defaultAlbumFolder().value_or(Sandbox::documents() / "Album"))
{
}

void PhotoLibrary::setDefaultAlbum(std::optional<fs::path> folder)
{
    defaultAlbumFolder() = std::move(folder);
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> answer)
{
    if (m_status == AuthorizationStatus::NotDetermined)
        m_status = m_answer;
    AuthorizationStatus status = m_status;
    dispatch::mainQueue().async([answer = std::move(answer), status] {
        if (answer)
            answer(status);
    });
}

std::optional<PhotoAsset> PhotoLibrary::load(const fs::path& file) const
{
    std::error_code error;
    if (!fs::is_regular_file(file, error) || !isImageFile(file) || !isSafeId(file.stem().string()))
        return std::nullopt;
    std::optional<std::string> bytes = files::read(file);
    if (!bytes)
        return std::nullopt;
    auto data = std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    if (!Image::decode(data))
        return std::nullopt;

    PhotoAsset asset{file.stem().string(), file.filename().string(), modificationDate(file), std::nullopt};
    // A missing or damaged note only loses the extras; the photo stays.
    if (std::optional<std::string> meta = files::read(metaFor(file))) {
        std::istringstream in(*meta);
        std::string key;
        while (in >> key) {
            if (key == "created") {
                double seconds = 0;
                if (in >> seconds && std::isfinite(seconds))
                    asset.creationDate = Date{seconds};
            } else if (key == "location") {
                PhotoLocation location;
                if (in >> location.latitude >> location.longitude && std::abs(location.latitude) <= 90
                    && std::abs(location.longitude) <= 180)
                    asset.location = location;
            }
            in.clear();
            in.ignore(1 << 16, '\n');
        }
    }
    return asset;
}

std::vector<PhotoAsset> PhotoLibrary::assets() const
{
    std::vector<PhotoAsset> result;
    if (m_status == AuthorizationStatus::Denied)
        return result;
    std::error_code error;
    for (fs::directory_iterator it(m_album, error), end; !error && it != end; it.increment(error)) {
        if (std::optional<PhotoAsset> asset = load(it->path()))
            result.push_back(std::move(*asset));
    }
    std::sort(result.begin(), result.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
        if (a.creationDate != b.creationDate)
            return a.creationDate > b.creationDate;
        return a.id > b.id;
    });
    return result;
}

std::optional<PhotoAsset> PhotoLibrary::asset(const std::string& id) const
{
    if (m_status == AuthorizationStatus::Denied || !isSafeId(id))
        return std::nullopt;
    for (const char* extension : {".jpg", ".jpeg", ".png"}) {
        if (std::optional<PhotoAsset> found = load(m_album / (id + extension)))
            return found;
    }
    return std::nullopt;
}

fs::path PhotoLibrary::fileFor(const PhotoAsset& asset) const
{
    fs::path name(asset.fileName);
    if (name.has_parent_path() || !isSafeId(name.stem().string()) || !isImageFile(name))
        return {};
    return m_album / name;
}

bool PhotoLibrary::isDeleted(const PhotoAsset& asset) const
{
    fs::path file = fileFor(asset);
    std::error_code error;
    return file.empty() || !fs::is_regular_file(file, error);
}

std::shared_ptr<const Image> PhotoLibrary::fullImage(const PhotoAsset& asset) const
{
    if (m_status == AuthorizationStatus::Denied || isDeleted(asset))
        return nullptr;
    return Image::fromFile(fileFor(asset).string());
}

std::shared_ptr<const Image> PhotoLibrary::thumbnail(const PhotoAsset& asset, Size size) const
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    std::shared_ptr<const Image> image = fullImage(asset);
    if (!image || image->size().width <= 0 || image->size().height <= 0)
        return nullptr;
    double factor = std::max(size.width / image->size().width, size.height / image->size().height);
    Size drawn{image->size().width * factor, image->size().height * factor};
    ImageContext context(size, image->scale(), true);
    context.drawImage(*image, Rect((size.width - drawn.width) / 2, (size.height - drawn.height) / 2, drawn.width, drawn.height));
    return context.image();
}

std::optional<std::string> PhotoLibrary::save(const Image& image, std::optional<PhotoLocation> location, double quality)
{
    if (m_status == AuthorizationStatus::Denied || !files::makeFolders(m_album))
        return std::nullopt;
    std::vector<unsigned char> jpeg = image.jpegData(quality);
    if (jpeg.empty())
        return std::nullopt;

    static std::atomic<unsigned> counter{0};
    Date created = Date::now();
    std::string id;
    fs::path file;
    std::error_code error;
    do {
        // Fixed width: photos of the same instant list by id, which must follow the saving order.
        char sequence[16];
        std::snprintf(sequence, sizeof sequence, "%010u", counter++);
        id = "IMG_" + created.millisecondsText() + "_" + sequence;
        file = m_album / (id + ".jpg");
    } while (fs::exists(file, error));

    std::ostringstream meta;
    meta.precision(17);
    meta << "created " << created.secondsSince1970 << "\n";
    if (location)
        meta << "location " << location->latitude << " " << location->longitude << "\n";
    // The note goes first: a photo without its note would still list, only with a guessed date.
    if (!files::writeAtomically(metaFor(file), meta.str()))
        return std::nullopt;
    if (!files::writeAtomically(file, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()))) {
        fs::remove(metaFor(file), error);
        return std::nullopt;
    }
    return id;
}

}

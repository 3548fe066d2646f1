/*
 * Lists, looks up, loads and saves the pictures of one album folder. A listing joins the folder's
 * entries with PhotoRecords, whose date and place take precedence over the file's own date. An id
 * is the file name in hex, so a lookup decodes it and checks the folder without keeping a table.
 * Image reads first test for denied access and a missing file; loadEach runs them on the decode
 * queue with a copy of the library, and loadImages gathers its answers into one call.
 */
#include "platform/devices/PhotoLibrary.h"

#include "platform/devices/AlbumEntries.h"
#include "platform/devices/PhotoRecords.h"
#include "platform/devices/PhotoThumbnails.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ScaledImageFile.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/ImageDecodeQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>

namespace platform {

namespace fs = std::filesystem;

// Named, not anonymous: the unity build joins this file with others.
namespace photo_library {

constexpr std::size_t kMaxFileName = 255;

bool hasImageExtension(const fs::path& file)
{
    std::string extension = file.extension().string();
    // Taking the character as unsigned matters: std::tolower is undefined for negative values,
    // which bytes outside ASCII can have. \"A.JPG\" and \"a.jpg\" both pass.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

// A name that stays directly inside the album: one path component, nothing else.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxFileName && name != "." && name != ".."
        && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Ids are the file name's bytes in hex: any name the folder holds has one, and an id only ever
// names a file of the album (never a path), however it was made.
std::string idForName(const std::string& name)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    id.reserve(name.size() * 2);
    // Unsigned, so that the shift gives 0 to 15 for bytes above 127 too. Example: \"a.jpg\"
    // becomes \"612e6a7067\".
    for (unsigned char c : name) {
        id += kDigits[c >> 4];
        id += kDigits[c & 0xF];
    }
    return id;
}

std::optional<std::string> nameForId(const std::string& id)
{
    // Two digits make one byte, so an odd length cannot be an id, and the longest possible one has
    // 510 digits.
    if (id.empty() || id.size() % 2 != 0 || id.size() > kMaxFileName * 2)
        return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        // Capital digits are refused, which leaves exactly one id for a name.
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string name;
    for (std::size_t i = 0; i < id.size(); i += 2) {
        const int high = nibble(id[i]), low = nibble(id[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Example: '6' and '1' give 6 << 4 | 1 = 97, the letter a.
        name += char(high << 4 | low);
    }
    // Checked after decoding, because hex can spell out any bytes: \"2e2e\" decodes to \"..\" and
    // is refused here.
    if (!isPlainName(name))
        return std::nullopt;
    return name;
}

// A picture of the album as listed: by its name and first bytes, never decoded.
PhotoAsset listed(const fs::path& album, const std::string& name, Date modified,
                  const std::map<std::string, PhotoRecords::Record>& records)
{
    PhotoAsset asset{idForName(name), name, modified, std::nullopt};
    // Records are found by the full path, joined in the same way as in save. A picture without a
    // record keeps its file's date and has no location.
    if (auto record = records.find((album / name).string()); record != records.end()) {
        asset.creationDate = record->second.created;
        asset.location = record->second.location;
    }
    return asset;
}

bool isPictureName(const std::string& name)
{
    return isPlainName(name) && hasImageExtension(name);
}

std::optional<fs::path>& defaultAlbumFolder()
{
    static std::optional<fs::path> folder;
    return folder;
}

}

PhotoLibrary::PhotoLibrary(std::optional<fs::path> album)
    : m_album(album ? *album : photo_library::defaultAlbumFolder().value_or(Sandbox::documents() / "Album"))
{
}

void PhotoLibrary::setDefaultAlbum(std::optional<fs::path> folder)
{
    // Read in the constructor, so libraries that already exist keep their folder.
    photo_library::defaultAlbumFolder() = std::move(folder);
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> answer)
{
    // The first request settles the status; later ones repeat it. The status is copied for the
    // closure, so the library may be gone when the answer is delivered.
    if (m_status == AuthorizationStatus::NotDetermined)
        m_status = m_answer;
    AuthorizationStatus status = m_status;
    dispatch::mainQueue().async([answer = std::move(answer), status] {
        if (answer)
            answer(status);
    });
}

std::vector<PhotoAsset> PhotoLibrary::assets() const
{
    std::vector<PhotoAsset> result;
    // Denied alone blocks reading: before authorization has been requested, the album is listed as
    // usual.
    if (m_status == AuthorizationStatus::Denied)
        return result;
    const auto records = PhotoRecords::all();
    const auto entries = albumEntries(m_album, photo_library::isPictureName);
    result.reserve(entries.size());
    for (const auto& entry : entries)
        result.push_back(photo_library::listed(m_album, entry.name, entry.modified, records));
    // Newest first. For equal dates the greater file name leads, so of two photos saved in the
    // same instant, the one numbered 0000000010 comes before 0000000009.
    std::sort(result.begin(), result.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
        if (a.creationDate != b.creationDate)
            return a.creationDate > b.creationDate;
        return a.fileName > b.fileName;
    });
    return result;
}

std::optional<PhotoAsset> PhotoLibrary::asset(const std::string& id) const
{
    if (m_status == AuthorizationStatus::Denied)
        return std::nullopt;
    const std::optional<std::string> name = photo_library::nameForId(id);
    // The id may come from outside, so a well-formed one that names something other than a picture
    // gives no asset either.
    if (!name || !photo_library::isPictureName(*name))
        return std::nullopt;
    const std::optional<Date> modified = albumEntryDate(m_album, *name);
    if (!modified)
        return std::nullopt;
    return photo_library::listed(m_album, *name, *modified, PhotoRecords::all());
}

fs::path PhotoLibrary::fileFor(const PhotoAsset& asset) const
{
    // An asset is a plain struct that a caller can fill in, so its name is tested again. One like
    // \"../x.jpg\" gives an empty path, which isDeleted reports as deleted.
    if (!photo_library::isPlainName(asset.fileName) || !photo_library::hasImageExtension(asset.fileName))
        return {};
    return m_album / asset.fileName;
}

bool PhotoLibrary::isDeleted(const PhotoAsset& asset) const
{
    const fs::path file = fileFor(asset);
    std::error_code error;
    // With the error argument the test does not throw. A folder bearing a picture's name, or a
    // file whose status cannot be read, counts as deleted.
    return file.empty() || !fs::is_regular_file(file, error);
}

std::shared_ptr<const Image> PhotoLibrary::fullImage(const PhotoAsset& asset) const
{
    if (m_status == AuthorizationStatus::Denied || isDeleted(asset))
        return nullptr;
    return ScaledImageFile::within(fileFor(asset), kMaxPictureSide);
}

std::shared_ptr<const Image> PhotoLibrary::image(const PhotoAsset& asset, const DecodeTarget& target) const
{
    if (m_status == AuthorizationStatus::Denied || isDeleted(asset))
        return nullptr;
    auto image = ScaledImageFile::forTarget(fileFor(asset), target);
    if (!image)
        return nullptr;
    // As fullImage: a picture over the side limit measures as if reduced to it.
    const double longer = std::max(image->size().width, image->size().height);
    // The scale grows by the same factor as the excess: a picture measuring twice the limit gets
    // twice the scale, and so measures exactly the limit.
    return longer > kMaxPictureSide ? image->withScale(image->scale() * longer / kMaxPictureSide) : image;
}

DecodeTarget PhotoLibrary::pickTarget()
{
    // Fitting a box whose sides are all 640 or more leaves a long side of 640 or more: the upload's.
    constexpr double kUploadPixels = 640;
    const Size screen = Screen::main().bounds().size;
    const double scale = Screen::main().scale();
    // Example: a 320 by 568 screen at scale 1 is raised to 640 by 640, while 375 by 667 at scale 2
    // stays 750 by 1334.
    return DecodeTarget::forView({std::max(screen.width * scale, kUploadPixels), std::max(screen.height * scale, kUploadPixels)}, 1,
                                 DecodeTarget::Fit::Within);
}

void PhotoLibrary::loadImages(std::vector<PhotoAsset> assets, const DecodeTarget& target, ImagesDone done, Reduction reduce) const
{
    // Shared by the answers of one call. The count is a plain number, so the answers must arrive
    // on one thread.
    struct Gathering {
        std::vector<std::shared_ptr<const Image>> images;
        std::size_t pending = 0;
        ImagesDone done;
    };
    auto gathering = std::make_shared<Gathering>();
    gathering->images.resize(assets.size());
    gathering->pending = assets.size();
    gathering->done = std::move(done);
    // With no assets, no answer would ever bring the count to zero, so the empty result is posted
    // here.
    if (assets.empty()) {
        dispatch::mainQueue().async([gathering] {
            if (gathering->done)
                gathering->done({});
        });
        return;
    }
    loadEach(std::move(assets), target,
        [gathering](std::size_t index, std::shared_ptr<const Image> image) {
            // Stored by index, so results keep the order of the assets whatever order they finish
            // in, with null for a picture that failed. Answers for 2, 0 and 1 take the count from
            // 3 to 0, and the last one calls done.
            gathering->images[index] = std::move(image);
            if (--gathering->pending == 0 && gathering->done)
                gathering->done(std::move(gathering->images));
        },
        {}, std::move(reduce));
}

void PhotoLibrary::loadEach(std::vector<PhotoAsset> assets, const DecodeTarget& target, ImageDone each,
                            std::function<bool()> wanted, Reduction reduce) const
{
    // A copy for the workers: the library may change its folder or answer before they finish.
    auto library = std::make_shared<const PhotoLibrary>(*this);
    for (std::size_t i = 0; i < assets.size(); ++i) {
        ui::ImageDecodeQueue::decode(
            [library, asset = assets[i], target, reduce, wanted]() -> std::shared_ptr<const Image> {
                // Asked when the job starts, not when it is queued, so a photo no longer wanted by
                // then is not read. The callback must therefore be fit to run on a worker.
                if (wanted && !wanted())
                    return nullptr;
                auto image = library->image(asset, target);
                // A photo gone from the album is no refusal: its caller tells the parent so.
                const bool refused = !image && library->authorizationStatus() != AuthorizationStatus::Denied
                    && !library->isDeleted(asset);
                if (refused)
                    Log::write("image: refused a picture that is damaged, of an unknown kind or too large: album/" + asset.fileName);
                // The reduction also runs in the job and is given real pictures only, so it needs
                // no test for null.
                return image && reduce ? reduce(image) : image;
            },
            [each, i](std::shared_ptr<const Image> image) {
                if (each)
                    each(i, std::move(image));
            });
    }
}

std::optional<std::shared_ptr<const Image>> PhotoLibrary::cachedThumbnail(const PhotoAsset& asset, Size size) const
{
    // Returns a filled optional holding null, which is different from an empty optional: the
    // answer is known, and it is that there is no picture.
    if (m_status == AuthorizationStatus::Denied || isDeleted(asset))
        return std::shared_ptr<const Image>();
    return PhotoThumbnails::cached(fileFor(asset), size, Screen::main().scale());
}

void PhotoLibrary::loadThumbnail(const PhotoAsset& asset, Size size, std::function<void(std::shared_ptr<const Image>)> done,
                                 std::function<bool()> wanted) const
{
    if (m_status == AuthorizationStatus::Denied || isDeleted(asset)) {
        // Posted rather than called directly, so the caller's code does not run in the middle of
        // its own request.
        dispatch::mainQueue().async([done = std::move(done)] {
            if (done)
                done(nullptr);
        });
        return;
    }
    PhotoThumbnails::request(fileFor(asset), size, Screen::main().scale(), std::move(done), std::move(wanted));
}

std::optional<std::string> PhotoLibrary::save(const Image& image, std::optional<PhotoLocation> location, double quality)
{
    if (m_status == AuthorizationStatus::Denied || !files::makeFolders(m_album))
        return std::nullopt;
    std::vector<unsigned char> jpeg = image.jpegData(quality);
    // Encoding is checked before a name is taken, so a failure here leaves neither a record nor a
    // file behind.
    if (jpeg.empty())
        return std::nullopt;

    // Shared by all libraries in the process and atomic, so saves in the same millisecond get
    // different numbers. It starts again at 0 with each launch; the loop below moves on when a
    // name is already taken.
    static std::atomic<unsigned> counter{0};
    Date created = Date::now();
    std::string name;
    fs::path file;
    std::error_code error;
    do {
        // Fixed width: photos of the same instant list by name, which must follow the saving order.
        char sequence[16];
        // Without padding \"10\" would sort before \"9\". Ten digits hold the largest 32-bit
        // value, and with the closing zero they fit the buffer.
        std::snprintf(sequence, sizeof sequence, "%010u", counter++);
        name = "IMG_" + created.millisecondsText() + "_" + sequence + ".jpg";
        file = m_album / name;
    } while (fs::exists(file, error));

    // The record goes first: a photo without one would still list, only with its file's date.
    if (!PhotoRecords::add(file, {created, location}))
        return std::nullopt;
    if (!files::writeAtomically(file, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()))) {
        // Takes back the record just added, so that none remains for a file that was not written.
        PhotoRecords::remove(file);
        return std::nullopt;
    }
    return photo_library::idForName(name);
}

}

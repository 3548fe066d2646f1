/*
 * Keeps a JSON object on disk that maps a picture's full path to when and, if known, where it was
 * taken. Nothing is cached in memory: a listing parses the file, and a change reads the whole
 * object, edits one entry and writes the whole object back. One process-wide mutex is held across
 * read, edit and write, so two threads cannot overwrite each other's change.
 */
#include "platform/devices/PhotoRecords.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/json/Json.h"

#include <cmath>
#include <mutex>

namespace platform {

namespace fs = std::filesystem;

// Named, not anonymous: the unity build joins this file with others.
namespace photo_records {

// Locked by the public methods and not by the helpers below: std::mutex is not recursive, so a
// helper that took it again would deadlock.
std::mutex& recordsMutex()
{
    static std::mutex mutex;
    return mutex;
}

ParsedJson readAll()
{
    // A file that cannot be read, text that does not parse and a root that is not an object all
    // end as an empty object, so callers need no error path.
    if (std::optional<std::string> text = files::read(PhotoRecords::file()))
        if (std::optional<ParsedJson> parsed = json::parse(*text); parsed && parsed->is_object())
            return *parsed;
    return ParsedJson::object();
}

bool writeAll(const ParsedJson& records)
{
    return files::makeFolders(PhotoRecords::file().parent_path())
        && files::writeAtomically(PhotoRecords::file(), json::dump(records));
}

// A damaged entry only loses its extras; the photo still lists with its file's date.
std::optional<PhotoRecords::Record> recordOf(const ParsedJson& entry)
{
    if (!entry.is_object() || !entry.contains("created") || !entry["created"].is_number())
        return std::nullopt;
    PhotoRecords::Record record;
    const double created = entry["created"].get<double>();
    if (!std::isfinite(created))
        return std::nullopt;
    record.created = Date{created};
    // The coordinates count as a pair: latitude 91 with longitude 10 leaves the location empty but
    // keeps the date. NaN fails both comparisons too.
    if (entry.contains("latitude") && entry.contains("longitude") && entry["latitude"].is_number()
        && entry["longitude"].is_number()) {
        PhotoLocation location{entry["latitude"].get<double>(), entry["longitude"].get<double>()};
        if (std::abs(location.latitude) <= 90 && std::abs(location.longitude) <= 180)
            record.location = location;
    }
    return record;
}

}

fs::path PhotoRecords::file()
{
    return Sandbox::root() / "Library" / "Photos" / "records.json";
}

std::map<std::string, PhotoRecords::Record> PhotoRecords::all()
{
    std::lock_guard lock(photo_records::recordsMutex());
    std::map<std::string, Record> records;
    const ParsedJson stored = photo_records::readAll();
    for (const auto& [path, entry] : stored.items())
        if (std::optional<Record> record = photo_records::recordOf(entry))
            records.emplace(path, *record);
    return records;
}

bool PhotoRecords::add(const fs::path& picture, const Record& record)
{
    std::lock_guard lock(photo_records::recordsMutex());
    ParsedJson records = photo_records::readAll();
    ParsedJson entry = {{"created", record.created.secondsSince1970}};
    if (record.location) {
        entry["latitude"] = record.location->latitude;
        entry["longitude"] = record.location->longitude;
    }
    records[picture.string()] = std::move(entry);
    return photo_records::writeAll(records);
}

void PhotoRecords::remove(const fs::path& picture)
{
    std::lock_guard lock(photo_records::recordsMutex());
    ParsedJson records = photo_records::readAll();
    // An unknown path erases nothing, which saves rewriting the file.
    if (records.erase(picture.string()) > 0)
        photo_records::writeAll(records);
}

}

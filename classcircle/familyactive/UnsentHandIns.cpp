/*
 * Stores each confirmed hand-in as a folder holding a JSON record and its taken pictures, so that
 * it outlives the session. Keeping one yields a key, which is the folder's name and the handle for
 * forgetting it later. Reading back rebuilds the hand-ins from disk and removes folders whose
 * record does not parse. The check against the server's entry touches no files and compares only
 * the models it is given.
 */
#include "classcircle/familyactive/UnsentHandIns.h"

#include "platform/devices/PhotoLibrary.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/json/Json.h"

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

constexpr const char* kRecordFile = "handin.json";

// A key is a folder name made here: digits and a dash, never a path.
bool isKey(const std::string& key)
{
    return !key.empty() && key.size() < 64
        && std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

std::string newKey()
{
    // The counter separates keys made within the same millisecond. It starts again with each
    // process, where the milliseconds tell the sessions apart.
    static int made = 0;
    const auto milliseconds = static_cast<long long>(std::floor(platform::Clock::shared().now() * 1000.0));
    return std::to_string(milliseconds) + "-" + std::to_string(++made);
}

std::optional<UnsentHandIns::HandIn> readRecord(const std::string& key, const std::string& text)
{
    const auto json = platform::json::parse(text);
    if (!json || !json->is_object())
        return std::nullopt;
    UnsentHandIns::HandIn handIn;
    handIn.key = key;
    // A field that is missing or not a string reads as nothing, so a damaged record does not throw
    // here.
    const auto textOf = [&](const char* name) -> std::optional<std::string> {
        const auto found = json->find(name);
        if (found == json->end() || !found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    };
    handIn.interface.activity_id = textOf("activity_id");
    handIn.interface.sync_to_moment = textOf("sync_to_moment");
    handIn.interface.resource_type = textOf("resource_type");
    if (!handIn.interface.activity_id)
        return std::nullopt;
    const auto photos = json->find("photos");
    if (photos == json->end() || !photos->is_array() || photos->empty())
        return std::nullopt;
    // One malformed photo rejects the whole record, so a hand-in does not come back with fewer
    // photos than were confirmed.
    for (const auto& photo : *photos) {
        if (!photo.is_object() || !photo.contains("album") || !photo.contains("id") || !photo["album"].is_string()
            || !photo["id"].is_string())
            return std::nullopt;
        std::string album = photo["album"].get<std::string>();
        // A taken picture's album is the record's own folder, named relative to it.
        std::filesystem::path place = album.empty() ? UnsentHandIns::folder() / key : std::filesystem::path(album);
        handIn.photos.push_back({place, photo["id"].get<std::string>()});
    }
    return handIn;
}

}

std::filesystem::path UnsentHandIns::folder()
{
    return platform::Sandbox::root() / "Library" / "UnsentHandIns";
}

std::optional<std::string> UnsentHandIns::keep(const FamilyActivePublishInterface& interface,
                                               const std::vector<PublishMedia>& items, const std::filesystem::path& album)
{
    if (items.empty() || !interface.activity_id)
        return std::nullopt;
    const std::string key = newKey();
    const auto place = folder() / key;
    std::error_code error;
    std::filesystem::create_directories(place, error);
    if (error)
        return std::nullopt;
    platform::ParsedJson photos = platform::ParsedJson::array();
    // This library is rooted in the record's folder, so removing that folder takes the saved
    // pictures with it.
    platform::PhotoLibrary taken(place);
    for (const auto& item : items) {
        if (item.asset) {
            photos.push_back({{"album", album.string()}, {"id", item.asset->id}});
            continue;
        }
        // A taken picture lives only in memory: it is kept beside the record.
        std::optional<std::string> id = item.image ? taken.save(*item.image) : std::nullopt;
        if (!id) {
            std::filesystem::remove_all(place, error);
            return std::nullopt;
        }
        photos.push_back({{"album", ""}, {"id", *id}});
    }
    // An unset switch or kind is written as "" and therefore reads back as an empty string, not as
    // unset.
    platform::ParsedJson record = {
        {"activity_id", *interface.activity_id},
        {"sync_to_moment", interface.sync_to_moment.value_or("")},
        {"resource_type", interface.resource_type.value_or("")},
        {"photos", photos},
    };
    // The record is written after the pictures it names. A session that ends before this leaves a
    // folder without a record, which kept() removes.
    if (!platform::files::writeAtomically(place / kRecordFile, platform::json::dump(record))) {
        std::filesystem::remove_all(place, error);
        return std::nullopt;
    }
    return key;
}

void UnsentHandIns::forget(const std::string& key)
{
    // An empty key would make the path below the parent folder itself, and every kept hand-in
    // would be deleted.
    if (!isKey(key))
        return;
    std::error_code error;
    std::filesystem::remove_all(folder() / key, error);
}

std::vector<UnsentHandIns::HandIn> UnsentHandIns::kept()
{
    // The names are gathered before any record is read, because the later loop can delete folders
    // and should not do so under a running directory iterator.
    std::vector<std::string> keys;
    std::error_code error;
    // With the error code overload a folder that does not exist yet gives an empty range instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder(), error)) {
        const std::string key = entry.path().filename().string();
        if (isKey(key) && entry.is_directory(error))
            keys.push_back(key);
    }
    // Shorter keys go first and equal lengths compare as text: 1000-9 precedes 1000-10, which
    // plain text order would reverse.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<HandIn> handIns;
    for (const auto& key : keys) {
        const auto text = platform::files::read(folder() / key / kRecordFile);
        auto handIn = text ? readRecord(key, *text) : std::nullopt;
        if (handIn)
            handIns.push_back(std::move(*handIn));
        else
            forget(key);
    }
    return handIns;
}

bool UnsentHandIns::isOnServer(const HandIn& handIn, const FamilyActiveModel& entry, const std::optional<FamilyActiveModel>& seen)
{
    // An entry without an id is still compared; only an id that differs from the hand-in's rules
    // it out.
    if (!seen || !entry.homeworks || (entry._id && entry._id != handIn.interface.activity_id))
        return false;
    const auto seenBefore = [&](const Homework& homework) {
        return seen->homeworks && std::any_of(seen->homeworks->begin(), seen->homeworks->end(),
            [&](const Homework& old) { return old._id == homework._id; });
    };
    // With three photos kept and homework A already in the stored entry, a server entry holding A
    // and a new B matches if B has three images, but not if it has two. A homework without an id
    // is passed over.
    return std::any_of(entry.homeworks->begin(), entry.homeworks->end(), [&](const Homework& homework) {
        return homework._id && homework.images && homework.images->size() == handIn.photos.size() && !seenBefore(homework);
    });
}

}

/*
 * Turns the picked photos of a new post into stored files and the outbox records that point at
 * them. It works in two passes: the first only checks that each item has an image, the second
 * encodes, writes and records them one by one. The result is all or nothing, so a caller never
 * holds records for only part of a post.
 */
#include "classcircle/ClassNewsPhotoEntries.h"

#include "classcircle/PickedPhotoRecord.h"
#include "core/util/Helpers.h"

#include <filesystem>

namespace vq {

std::optional<std::vector<SendCLassNewsImageModel>> prepareImageEntries(const std::string& createTime,
    const std::vector<PublishMedia>& media, platform::Date now)
{
    PhotoEntriesFailure ignored = PhotoEntriesFailure::None;
    return prepareImageEntries(createTime, media, ignored, now);
}

std::optional<std::vector<SendCLassNewsImageModel>> prepareImageEntries(const std::string& createTime,
    const std::vector<PublishMedia>& media, PhotoEntriesFailure& why, platform::Date now)
{
    why = PhotoEntriesFailure::None;
    // Checked before the first write, so a missing photo leaves no files behind to remove.
    for (const auto& item : media) {
        if (!item.image) {
            why = PhotoEntriesFailure::PhotoGone;
            return std::nullopt;
        }
    }
    // Taken once, so the records of one post share the same defaults.
    const auto defaults = PhotoRecordDefaults::at(now);
    std::vector<SendCLassNewsImageModel> entries;
    for (std::size_t i = 0; i < media.size(); ++i) {
        auto picked = pickedPhotoRecord(media[i], defaults);
        const auto& jpeg = picked.jpeg;
        const std::string path = createTime + "/" + std::to_string(i) + ".png";
        // A post whose photos are not on disk is never queued.
        if (!saveTempClassNewsImage(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()), path)) {
            // Removes the whole folder of the post, earlier photos included; the error code
            // overload reports a failed removal without throwing.
            std::error_code error;
            std::filesystem::remove_all(tempClassNewsImageFolder() / createTime, error);
            why = PhotoEntriesFailure::NotWritten;
            return std::nullopt;
        }
        picked.record.imagePath = path;
        entries.push_back(std::move(picked.record));
    }
    return entries;
}

}

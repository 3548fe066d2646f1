#include "classcircle/ClassNewsPhotoEntries.h"

#include "core/util/Helpers.h"
#include "ui/DateExtension.h"
#include "ui/ImageUtilities.h"

#include <cstdio>
#include <filesystem>
#include <ctime>

namespace vq {

namespace {

constexpr double kLongestSide = 640;
constexpr double kJpegQuality = 1.0;

std::string wholeNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

std::string twoDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The platform's description of a date: "2026-12-14 06:40:00 +0000".
std::string dateDescription(platform::Date date)
{
    const auto seconds = static_cast<std::time_t>(date.secondsSince1970);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

}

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
    for (const auto& item : media) {
        if (!item.image) {
            why = PhotoEntriesFailure::PhotoGone;
            return std::nullopt;
        }
    }
    std::vector<SendCLassNewsImageModel> entries;
    for (std::size_t i = 0; i < media.size(); ++i) {
        const auto& item = media[i];
        SendCLassNewsImageModel entry;
        if (item.asset) {
            entry.name = item.asset->fileName;
            entry.datetime = wholeNumber(item.asset->creationDate.secondsSince1970 * 1000);
            const auto location = item.asset->location.value_or(platform::PhotoLocation{});
            entry.gpsLatitude = twoDecimals(location.latitude);
            entry.gpsLongitude = twoDecimals(location.longitude);
        } else {
            entry.name = dateDescription(now);
            entry.datetime = getNowTimeStamp(now);
        }
        const auto reduced = imageWithImageRatioCompressToSize(item.image, {kLongestSide, kLongestSide});
        entry.imageWidth = wholeNumber(reduced->size().width);
        entry.imageLength = wholeNumber(reduced->size().height);
        const auto jpeg = reduced->jpegData(kJpegQuality);
        entry.size = std::to_string(jpeg.size());
        const std::string path = createTime + "/" + std::to_string(i) + ".png";
        // A post whose photos are not on disk is never queued.
        if (!saveTempClassNewsImage(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()), path)) {
            std::error_code error;
            std::filesystem::remove_all(tempClassNewsImageFolder() / createTime, error);
            why = PhotoEntriesFailure::NotWritten;
            return std::nullopt;
        }
        entry.imagePath = path;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}

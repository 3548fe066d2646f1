/*
 * Prepares a picked photo for sending. The album's details go into the record first, the defaults
 * then fill the gaps, and the picture is reduced and encoded so that the sizes recorded are those
 * of the result.
 */
#include "classcircle/PickedPhotoRecord.h"

#include "kit/DateExtension.h"
#include "kit/ImageUtilities.h"

#include <cstdio>
#include <ctime>

namespace vq {

namespace {

constexpr double kLongestSide = 640;
constexpr double kJpegQuality = 1.0;

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string dateDescription(platform::Date date)
{
    const auto seconds = static_cast<std::time_t>(date.secondsSince1970);
    // gmtime_r fills a local struct, so threads do not share a buffer, and its UTC result agrees
    // with the literal +0000.
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

}

PhotoRecordDefaults PhotoRecordDefaults::at(platform::Date now)
{
    return {dateDescription(now), getNowTimeStamp(now)};
}

PickedPhotoRecord pickedPhotoRecord(const PublishMedia& item, const PhotoRecordDefaults& defaults)
{
    PickedPhotoRecord picked;
    auto& record = picked.record;
    if (item.asset) {
        record.name = item.asset->fileName;
        // Seconds become whole milliseconds: 1.5 is written as "1500".
        record.datetime = formatted("%.0f", item.asset->creationDate.secondsSince1970 * 1000);
        // An album photo without a location gets the coordinates of a default PhotoLocation,
        // whereas a photo without an asset leaves both fields untouched.
        const auto location = item.asset->location.value_or(platform::PhotoLocation{});
        record.gpsLatitude = formatted("%.2f", location.latitude);
        record.gpsLongitude = formatted("%.2f", location.longitude);
    }
    // This covers both a photo without an asset and an album file with an empty name.
    if (!record.name || record.name->empty())
        record.name = defaults.name;
    if (!record.datetime)
        record.datetime = defaults.datetime;
    picked.reduced = imageWithImageRatioCompressToSize(item.image, {kLongestSide, kLongestSide});
    // Width and length are read after the reduction, so they describe the picture being sent, not
    // the one picked.
    record.imageWidth = formatted("%.0f", picked.reduced->size().width);
    record.imageLength = formatted("%.0f", picked.reduced->size().height);
    picked.jpeg = picked.reduced->jpegData(kJpegQuality);
    // The size is the JPEG's byte count, so encoding has to come first.
    record.size = std::to_string(picked.jpeg.size());
    return picked;
}

}

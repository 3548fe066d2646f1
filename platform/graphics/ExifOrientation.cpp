/*
 * Reads the orientation number from a JPEG's EXIF block, answering 1 at each step that fails.
 */
#include "platform/graphics/ExifOrientation.h"

#include <libexif/exif-data.h>

#include <memory>

namespace platform {

int ExifOrientation::read(std::span<const unsigned char> jpeg)
{
    if (jpeg.empty())
        return 1;
    std::unique_ptr<ExifData, decltype(&exif_data_unref)> data(
        exif_data_new_from_data(jpeg.data(), static_cast<unsigned int>(jpeg.size())), exif_data_unref);
    if (!data)
        return 1;
    // The entry belongs to data, so it must not be freed here or used after data is released.
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data || entry->size < 2)
        return 1;
    // The two bytes follow the EXIF block's own byte order.
    const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

}

/*
 * Adds up the file sizes under a folder and formats a byte count as decimal megabytes.
 */
#include "account/CacheSize.h"

#include <cstdio>

namespace vq::cachesize {

std::uintmax_t folderSize(const std::filesystem::path& folder)
{
    std::error_code error;
    std::uintmax_t total = 0;
    // The error_code overloads do not throw: an error ends the walk and the sum so far is
    // returned.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError)) {
            const auto size = it->file_size(fileError);
            // A file whose size cannot be read is left out.
            if (!fileError)
                total += size;
        }
    }
    return total;
}

std::string megabytesText(std::uintmax_t bytes)
{
    char text[32];
    // 1,234,567 bytes read "1.23M".
    std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(bytes) / 1000000.0);
    return text;
}

}

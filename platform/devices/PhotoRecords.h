#pragma once

#include "platform/devices/PhotoAsset.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

// What the album knows of the photos it saved (when taken, where), kept in the application's data
// folder rather than beside the pictures: the album may be the person's own pictures folder.
// One record per picture file, by its full path. Thread-safe.
class PhotoRecords {
public:
    struct Record {
        Date created;
        std::optional<PhotoLocation> location;
    };

    // Every record, read at once: listing a big album asks for the file once.
    static std::map<std::string, Record> all();
    static bool add(const std::filesystem::path& picture, const Record& record);
    static void remove(const std::filesystem::path& picture);
    // Where they are kept: "<data folder>/Library/Photos/records.json".
    static std::filesystem::path file();
};

}

/*
 * Chooses the path for a download so that it cannot land on the client's own data files or on
 * something that is not a regular file. The wanted name is tested first, and numbered variants are
 * tried only if it is taken. Nothing is created or reserved here, so the answer holds just for the
 * moment of the call.
 */
#include "core/net/DownloadPlace.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vq {

namespace {

constexpr std::array<std::string_view, 6> kClientExtensions{
    ".sqlite", ".sqlite-wal", ".sqlite-shm", ".sqlite-journal", ".archive", ".plist"};
constexpr int kMostOtherNames = 10000;

// Changes only the bytes A to Z, so UTF-8 text keeps its other bytes and its length;
// isClientFileName relies on equal lengths when it cuts the original name.
std::string asciiLowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

bool isIdText(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool takenByClient(const std::filesystem::path& place)
{
    std::error_code error;
    // Does not follow links, so a symbolic link counts as a non-regular entry and is avoided, even
    // when it points to a plain file.
    const auto status = std::filesystem::symlink_status(place, error);
    const bool there = !error && std::filesystem::exists(status);
    return isClientFileName(place.filename().string()) || (there && !std::filesystem::is_regular_file(status));
}

}

bool isClientFileName(const std::string& name)
{
    const std::string lower = asciiLowercase(name);
    for (const auto extension : kClientExtensions) {
        // The strict comparison demands a stem: ".plist" alone is not a client name.
        if (lower.size() > extension.size() && lower.ends_with(extension))
            if (isIdText(std::string_view(name).substr(0, name.size() - extension.size())))
                return true;
    }
    return false;
}

std::filesystem::path downloadPlace(const std::filesystem::path& folder, const std::string& name)
{
    auto place = folder / name;
    if (!takenByClient(place))
        return place;
    // "10001.sqlite-wal" splits as "10001" and ".sqlite-wal"; a name without a dot keeps it all.
    const auto dot = name.find('.', 1);
    // The search for the dot began at index 1, so a leading dot stays in the stem and the number
    // never comes before it.
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // "10001.sqlite" becomes "10001 (1).sqlite", then "10001 (2).sqlite". The space and brackets
    // fail isIdText, so a variant is never itself a client name. Unlike the wanted name, a variant
    // must be wholly unused: an existing regular file rules it out too.
    for (int n = 1; n <= kMostOtherNames; ++n) {
        place = folder / (stem + " (" + std::to_string(n) + ")" + extension);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(place, error)))
            return place;
    }
    return place;
}

}

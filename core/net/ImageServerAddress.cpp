/*
 * Turns an image id into a download address. The id is checked first, then percent-encoded as one
 * path segment and put between the endpoint and the caller's query. The check reads the raw id, so
 * the encoder meets only ids that passed it, and a refused id ends the call before the endpoint is
 * read.
 */
#include "core/net/ImageServerAddress.h"

#include "core/net/RequestEnvironment.h"

namespace vq {

namespace {

// A colon counts only after a letter followed by letters, digits, "+", "-" or ".": "file:x"
// matches, while "1a:x" and ":x" do not.
bool isSchemeStart(std::string_view id)
{
    const auto colon = id.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isLetter(id[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = id[i];
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

std::string encodedSegment(std::string_view id)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(id.size());
    for (const char c : id) {
        // The unsigned value keeps both table indexes within 0 to 15 for bytes above 0x7F too; a
        // space, 0x20, becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

}

bool isImageServerId(std::string_view imageId)
{
    // Empty or dots only, the segment would name the image server's root or a folder above it.
    if (imageId.find_first_not_of('.') == std::string_view::npos)
        return false;
    for (const char c : imageId) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return imageId.find("..") == std::string_view::npos && !isSchemeStart(imageId);
}

std::string imageDownloadAddress(std::string_view imageId, std::string_view query)
{
    if (!isImageServerId(imageId))
        return {};
    std::string address = RequestEnvironment::zimgDownloadEndpoint().value_or("");
    address += '/';
    address += encodedSegment(imageId);
    // Appended as given, so the caller supplies the "?" and any escaping.
    address += query;
    return address;
}

}

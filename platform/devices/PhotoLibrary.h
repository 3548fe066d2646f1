#pragma once

#include "platform/devices/PhotoAsset.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The photo album: image files in a folder under the sandbox's documents, each with a small
// "<id>.meta" note beside it (creation date, location). Files that do not decode are not assets.
class PhotoLibrary {
public:
    enum class AuthorizationStatus { NotDetermined, Authorized, Denied };

    // "<documents>/Album" (or the default album set below) unless another folder is given.
    explicit PhotoLibrary(std::optional<std::filesystem::path> album = std::nullopt);
    // The folder of albums made without one: a desktop session names the person's pictures
    // folder; nothing goes back to the sandbox's album.
    static void setDefaultAlbum(std::optional<std::filesystem::path> folder);

    const std::filesystem::path& albumPath() const { return m_album; }

    AuthorizationStatus authorizationStatus() const { return m_status; }
    // The answer arrives on the main queue; granted unless a test said otherwise.
    void requestAuthorization(std::function<void(AuthorizationStatus)> answer);
    void setAuthorizationAnswer(AuthorizationStatus answer) { m_answer = answer; }

    // Newest first. Empty when access is denied.
    std::vector<PhotoAsset> assets() const;
    std::optional<PhotoAsset> asset(const std::string& id) const;
    // The file went away since the asset was listed.
    bool isDeleted(const PhotoAsset&) const;

    // nullptr for a deleted or unreadable asset.
    std::shared_ptr<const Image> fullImage(const PhotoAsset&) const;
    // The image scaled to fill `size` (centred, cut at the long side).
    std::shared_ptr<const Image> thumbnail(const PhotoAsset&, Size size) const;

    // Writes the image as JPEG; the new asset's id, or nothing (denied, encode or write failure).
    std::optional<std::string> save(const Image&, std::optional<PhotoLocation> location = std::nullopt,
                                    double quality = 0.9);

private:
    std::optional<PhotoAsset> load(const std::filesystem::path& file) const;
    std::filesystem::path fileFor(const PhotoAsset&) const;

    std::filesystem::path m_album;
    AuthorizationStatus m_status = AuthorizationStatus::NotDetermined;
    AuthorizationStatus m_answer = AuthorizationStatus::Authorized;
};

}

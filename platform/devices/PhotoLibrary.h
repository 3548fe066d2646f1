#pragma once

#include "platform/devices/PhotoAsset.h"
#include "platform/graphics/Image.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The photo album: the PNG and JPEG files of a folder (the sandbox's documents' "Album", or the
// person's pictures folder), whatever their names. Listing reads no picture; thumbnails and full
// images are decoded no larger than they are shown. What the album knows of the photos it saved
// (creation date, location) is kept in the data folder (PhotoRecords), not beside the pictures.
// An asset's id is opaque: it names a file directly inside the folder and nothing else.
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

    // nullptr for a deleted or unreadable asset. At most kMaxPictureSide pixels on the longer
    // side: a huge picture is decoded reduced.
    std::shared_ptr<const Image> fullImage(const PhotoAsset&) const;
    static constexpr int kMaxPictureSide = 4096;
    // The asset's picture decoded to what `target` needs, upright, its size in points that of
    // fullImage (so what is measured or fitted from it comes out the same); nullptr as fullImage.
    std::shared_ptr<const Image> image(const PhotoAsset&, const DecodeTarget& target) const;
    // What a picked photo is decoded to: the largest of its uses, the photo browser's whole screen
    // (in a box of at least 640 pixels a side); the 640-point upload and hand-in file and the
    // thumbnails are reduced from it. Never a phone photo's every pixel.
    static DecodeTarget pickTarget();
    using ImagesDone = std::function<void(std::vector<std::shared_ptr<const Image>>)>;
    using Reduction = std::function<std::shared_ptr<const Image>(const std::shared_ptr<const Image>&)>;
    // The assets' pictures at `target`, decoded on the image decode queue (and passed through
    // `reduce` there when given); `done` runs on the main run loop with one image per asset, in
    // the assets' order (nullptr where image() gives it). A picture that is there but does not
    // decode leaves a log line naming its file.
    void loadImages(std::vector<PhotoAsset> assets, const DecodeTarget& target, ImagesDone done, Reduction reduce = {}) const;
    // As loadImages, each picture handed to `each` (with its place in `assets`) on the main run
    // loop as soon as it is ready; a picture `wanted` no longer asks for when its turn comes is
    // not decoded (nullptr). `wanted` runs on a worker.
    using ImageDone = std::function<void(std::size_t index, std::shared_ptr<const Image>)>;
    void loadEach(std::vector<PhotoAsset> assets, const DecodeTarget& target, ImageDone each,
                  std::function<bool()> wanted = {}, Reduction reduce = {}) const;
    // Thumbnails: the image scaled to fill `size` at the screen's scale (centred, cut at the long
    // side), kept once made (PhotoThumbnails); never decoded on the main thread.
    // The kept thumbnail if it was made already: none when it was not, nullptr inside for an
    // asset that does not decode.
    std::optional<std::shared_ptr<const Image>> cachedThumbnail(const PhotoAsset&, Size size) const;
    // Makes the thumbnail on a worker; `done` runs on the main queue (not when `wanted` says the
    // caller no longer needs it).
    void loadThumbnail(const PhotoAsset&, Size size, std::function<void(std::shared_ptr<const Image>)> done,
                       std::function<bool()> wanted = {}) const;

    // Writes the image as JPEG; the new asset's id, or nothing (denied, encode or write failure).
    std::optional<std::string> save(const Image&, std::optional<PhotoLocation> location = std::nullopt,
                                    double quality = 0.9);

private:
    std::filesystem::path fileFor(const PhotoAsset&) const;

    std::filesystem::path m_album;
    AuthorizationStatus m_status = AuthorizationStatus::NotDetermined;
    AuthorizationStatus m_answer = AuthorizationStatus::Authorized;
};

}

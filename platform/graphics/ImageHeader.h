#pragma once

#include <filesystem>
#include <optional>
#include <span>

namespace platform {

// What a PNG or JPEG says of itself before any pixel is decoded: its kind and size, and whether a
// JPEG is progressive (its decoder then holds the whole picture's coefficients, whatever the
// output size). Nothing for bytes that are neither or whose header is cut or malformed.
// A JPEG's markers are walked to its end, so its scans are counted and a file cut short is known
// before any pixel is decoded (each as far as the bytes given reach: readFile's head says less).
struct ImageHeader {
    enum class Kind { Png, Jpeg };

    Kind kind = Kind::Png;
    int width = 0;
    int height = 0;
    bool progressive = false;
    // Each scan of a progressive JPEG is another pass over the whole picture.
    int scans = 0;
    // A JPEG whose bytes end before its end-of-image marker; a PNG's decoder finds that itself.
    bool cutShort = false;

    static std::optional<ImageHeader> read(std::span<const unsigned char> bytes);
    // The header of a regular file: its first bytes, the whole file only when they fall short.
    static std::optional<ImageHeader> readFile(const std::filesystem::path& file);

    long long pixels() const { return static_cast<long long>(width) * height; }
};

}

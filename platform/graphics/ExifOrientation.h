#pragma once

#include <span>

namespace platform {

// How a photo's stored pixels turn to stand upright, as its EXIF "Orientation" tag says (1 to 8,
// the tag's own numbers). Phones store a photo taken upright as landscape pixels tagged 6. Read by
// libexif; a picture without the tag, or with a tag out of range or unreadable, is 1 (as stored).
class ExifOrientation {
public:
    static int read(std::span<const unsigned char> jpeg);
    // Orientations 5 to 8 turn the picture a quarter: its width and height trade places.
    static bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
};

}

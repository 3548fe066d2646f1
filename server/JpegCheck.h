#pragma once

#include <string_view>

namespace vq::server {

// Whether the bytes are laid out as a JPEG picture: the start marker, well-formed segments up to
// the scan with a frame header of a sane size before it, and the end marker last. Nothing is decoded.
bool isJpegPicture(std::string_view bytes);

}

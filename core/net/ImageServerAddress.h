#pragma once

#include <string>
#include <string_view>

namespace vq {

// "<zimg_download_endpoint>/<image id><query>": where a picture of the image server is loaded
// from. Every screen builds its picture addresses here. The id goes in as one percent-encoded path
// segment; an id that names no picture of the image server (empty or dots only, one holding "/",
// "\\", "..", a control character, or starting with a scheme such as "file:") gives "": nothing is
// requested and the view keeps its placeholder.
std::string imageDownloadAddress(std::string_view imageId, std::string_view query = {});

// False for the ids imageDownloadAddress refuses.
bool isImageServerId(std::string_view imageId);

}

#pragma once

#include "platform/net/HttpResponse.h"

#include <string>

namespace platform {

// The file name a reply suggests for itself: the "filename*" or "filename" of its
// Content-Disposition header, else the last segment of the address's path, else "Unknown". Only
// a bare name comes out: folders, "." and "..", and control characters never do, so the name
// cannot lead out of the folder it is put in.
std::string suggestedFilename(const HttpResponse&, const std::string& url);

}

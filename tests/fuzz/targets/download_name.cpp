// The name a download is saved under: any bytes as the reply's Content-Disposition (up to the first
// line break) and the address after it. What comes out is always a bare name in the folder.
#include "platform/net/HttpResponse.h"
#include "platform/net/SuggestedFilename.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isBareName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lineEnd = bytes.find('\n');
    platform::HttpResponse response;
    response.status = 200;
    response.headers.emplace_back("Content-Disposition", std::string(bytes.substr(0, lineEnd)));
    const std::string url = lineEnd == std::string_view::npos ? std::string() : std::string(bytes.substr(lineEnd + 1));
    if (!isBareName(platform::suggestedFilename(response, url)))
        std::abort();
    if (!isBareName(platform::suggestedFilename(platform::HttpResponse{}, url)))
        std::abort();
    return 0;
}

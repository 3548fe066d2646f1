// Query strings: any JSON value as request parameters, and any bytes as one value. Whatever comes
// in, what goes out holds only the characters an address may carry.
#include "platform/json/Json.h"
#include "platform/net/QueryString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isAddressSafe(const std::string& query)
{
    for (unsigned char c : query) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!plain && std::string_view("-._~/?%=&").find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!isAddressSafe(platform::percentEncode(text)))
        std::abort();
    if (const auto parameters = platform::json::parse(text)) {
        if (!isAddressSafe(platform::queryString(*parameters)))
            std::abort();
        platform::Json wrapped = platform::Json::object();
        wrapped["key"] = *parameters;
        if (!isAddressSafe(platform::queryString(wrapped)))
            std::abort();
    }
    return 0;
}

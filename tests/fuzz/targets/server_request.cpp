// The stand-in server's reading of a request: any bytes as the body of a POST and as the query of a
// GET, plain and enciphered under the shared key as the client sends them, read once per request as
// the handlers do; each text parameter is read as a number and a page size, and the body is
// checked as an uploaded picture. The first byte picks the bound a number is held to.
#include "server/JpegCheck.h"
#include "server/ParameterText.h"
#include "server/ParsedBody.h"
#include "server/ServerCipher.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void readParameters(const std::optional<vq::server::Json>& parameters, std::int64_t most)
{
    if (!parameters || !parameters->is_object())
        return;
    for (const auto& [name, value] : parameters->items()) {
        // Handlers ask by C string names: a name holding a NUL is none they could ask for.
        if (name.find('\0') != std::string::npos)
            continue;
        const auto text = vq::server::stringParameter(parameters, name.c_str());
        if (text.has_value() != value.is_string() || vq::server::textParameter(parameters, name.c_str()) != text.value_or(""))
            std::abort();
        if (!text)
            continue;
        if (const auto number = vq::server::wholeNumber(*text, most); number && (*number < 0 || *number > most))
            std::abort();
        const auto page = vq::server::pageSize(text, 20, static_cast<std::size_t>(most));
        if (page == 0 || page > static_cast<std::size_t>(most))
            std::abort();
    }
}

void readRequest(const vq::server::ServerCipher& cipher, const std::string& method, const std::string& query,
                 const std::string& body, std::int64_t most)
{
    httplib::Request request;
    request.method = method;
    request.body = body;
    httplib::detail::parse_query_text(query, request.params);
    const vq::server::ParsedBody parsed(request);
    const auto read = cipher.read(request);
    if (read.enciphered != vq::server::ServerCipher::isEnciphered(request))
        std::abort();
    readParameters(read.parameters, most);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const vq::server::ServerCipher cipher("12345678");
    const std::int64_t most = 1 + data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    readRequest(cipher, "POST", {}, text, most);
    readRequest(cipher, "GET", text, {}, most);
    const std::string sealed = cipher.encipher(text);
    readRequest(cipher, "POST", {}, vq::server::Json{{"encrypt", sealed}}.dump(), most);
    readRequest(cipher, "GET", "encrypt=" + httplib::detail::encode_query_param(sealed), {}, most);
    vq::server::isJpegPicture(text);
    return 0;
}

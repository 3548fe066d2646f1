#include "platform/web/PageAddress.h"

#include "platform/foundation/Sandbox.h"

#include <glib.h>

#include <algorithm>

namespace platform::web {

namespace {

ui::WebError refusal(int code, const char* description)
{
    ui::WebError error;
    error.code = code;
    error.description = description;
    return error;
}

std::string schemeOf(const std::string& url)
{
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    std::string out = scheme ? scheme : "";
    g_free(scheme);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(g_ascii_tolower(static_cast<gchar>(c))); });
    return out;
}

bool insideBundle(const std::string& url)
{
    gchar* filename = g_filename_from_uri(url.c_str(), nullptr, nullptr);
    if (!filename)
        return false;
    const bool inside = Sandbox::isInsideBundle(filename);
    g_free(filename);
    return inside;
}

}

std::optional<ui::WebError> refusalOf(const std::string& url)
{
    if (url == "about:blank")
        return std::nullopt;
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https")
        return std::nullopt;
    if (scheme == "file") {
        if (insideBundle(url))
            return std::nullopt;
        return refusal(ui::WebError::kNoPermissionsToReadFile, "file outside the application");
    }
    if (scheme.empty())
        return refusal(ui::WebError::kBadURL, "bad URL");
    return refusal(ui::WebError::kUnsupportedURL, "unsupported URL");
}

std::optional<ui::WebError> redirectRefusalOf(const std::string& url)
{
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https")
        return std::nullopt;
    if (auto refused = refusalOf(url))
        return refused;
    return refusal(ui::WebError::kUnsupportedURL, "unsupported URL");
}

}

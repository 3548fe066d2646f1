/*
 * Takes an address apart with libcurl's URL parser and puts its scheme, host and port back
 * together as an origin. The whole address goes into one CURLU handle and each part is then copied
 * out of it. The host gets a further step: ASCII names are lower-cased here, other names go
 * through ICU. A refusal by either library gives no result at all, so callers never hold a
 * half-filled Url.
 */
#include "platform/net/Url.h"

#include <curl/curl.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <memory>

namespace platform {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::string urlPart(CURLU* handle, CURLUPart which, unsigned int flags = 0)
{
    char* value = nullptr;
    // libcurl reports a part the address lacks as an error too, so a missing query and a failed
    // read both come back as an empty string.
    if (curl_url_get(handle, which, &value, flags) != CURLUE_OK || !value)
        return {};
    std::string text(value);
    // The text was allocated by libcurl and has to go back through curl_free, after the copy.
    curl_free(value);
    return text;
}

std::string lowercasedUrlText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// The name as browsers compare it (UTS #46: lower case, international names as punycode);
// nothing for a name IDNA refuses. libcurl 7.88's own punycode option fails on every name.
std::optional<std::string> comparableHost(const std::string& host)
{
    // An empty host passes this test as well and stays empty; origin() then answers with an empty
    // string.
    if (std::all_of(host.begin(), host.end(), [](unsigned char c) { return c < 0x80; }))
        return lowercasedUrlText(host);
    UErrorCode status = U_ZERO_ERROR;
    struct IdnaDeleter {
        void operator()(UIDNA* idna) const { uidna_close(idna); }
    };
    const std::unique_ptr<UIDNA, IdnaDeleter> idna(uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    std::array<char, 256> ascii{};
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const auto length = uidna_nameToASCII_UTF8(idna.get(), host.data(), static_cast<int32_t>(host.size()), ascii.data(),
        static_cast<int32_t>(ascii.size()), &info, &status);
    // IDNA's own refusals are reported in info.errors while status still says success, so both are
    // checked.
    if (U_FAILURE(status) || info.errors != 0 || length <= 0 || static_cast<std::size_t>(length) >= ascii.size())
        return std::nullopt;
    return std::string(ascii.data(), static_cast<std::size_t>(length));
}

}

std::optional<Url> Url::parse(const std::string& address)
{
    // Browsers read "\" as "/" where libcurl keeps it as a character: the host would differ.
    if (address.find('\\') != std::string::npos)
        return std::nullopt;
    const std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    Url url;
    url.scheme = lowercasedUrlText(urlPart(handle.get(), CURLUPART_SCHEME));
    if (auto host = comparableHost(urlPart(handle.get(), CURLUPART_HOST)))
        url.host = std::move(*host);
    else
        return std::nullopt;
    // An explicit 443 on https reads as empty and 8443 is kept, so both spellings of the default
    // port give one origin.
    url.port = urlPart(handle.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);
    url.path = urlPart(handle.get(), CURLUPART_PATH);
    url.query = urlPart(handle.get(), CURLUPART_QUERY);
    url.fragment = urlPart(handle.get(), CURLUPART_FRAGMENT);
    return url;
}

std::string Url::origin() const
{
    if (host.empty())
        return {};
    return scheme + "://" + host + (port.empty() ? std::string() : ":" + port);
}

std::string originOf(const std::string& address)
{
    const auto url = Url::parse(address);
    return url ? url->origin() : std::string();
}

}

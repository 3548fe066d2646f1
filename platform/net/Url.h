#pragma once

#include <optional>
#include <string>

namespace platform {

// An absolute address as libcurl's URL parser reads it: the one place the project takes an
// address apart. Credentials are read and dropped; no part of them is kept.
struct Url {
    // Nothing when libcurl refuses the address, and when a "\" in it would let a browser read
    // another host than libcurl does.
    static std::optional<Url> parse(const std::string& address);

    // "scheme://host[:port]", the port only when it is not the scheme's default.
    std::string origin() const;

    std::string scheme;    // lower case
    std::string host;      // lower case, an international name as punycode, IPv6 in brackets
    std::string port;      // empty for the scheme's default
    std::string path;      // as libcurl sends it, "/" at least where the scheme has hosts
    std::string query;     // without its "?"
    std::string fragment;  // without its "#"
};

// The address's origin; empty when it is no address or has no host.
std::string originOf(const std::string& address);

}

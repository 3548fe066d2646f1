#pragma once

#include "server/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vq::server {

// A request parameter that is a text; none when the parameters are missing, lack it or hold
// something else there.
std::optional<std::string> stringParameter(const std::optional<Json>& parameters, const char* name);

// The same, empty when there is none.
std::string textParameter(const std::optional<Json>& parameters, const char* name);

// True when the parameter is absent or a text of at most `characters` characters (as the client
// counts them: UTF-16 units). What the server stores from a request is bounded so.
bool fitsParameter(const Json& parameters, const char* name, std::size_t characters);

// A whole number written in decimal digits only; none for any other text. Numbers past `most`
// give `most`, so no text of digits can overflow what reads it.
std::optional<std::int64_t> wholeNumber(const std::string& text, std::int64_t most = INT64_MAX);

// A page size: `fallback` for an absent, empty, zero or non-numeric text, at most `most`.
std::size_t pageSize(const std::optional<std::string>& text, std::size_t fallback, std::size_t most);

}

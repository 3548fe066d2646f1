#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vq::server {

// What a test makes the server answer on one path, in place of the route.
struct ForcedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json;charset=utf-8";
    // Real seconds the server waits before answering.
    double delaySeconds = 0;
    // Holds the request until the reply is lifted or the server stops.
    bool neverAnswer = false;
    // The first this many requests of the path still go to its route; the forced reply answers
    // from the next one on (the third picture of an upload held, say).
    std::size_t letThrough = 0;
    // The body followed by spaces up to this many bytes (a large reply that still parses).
    std::size_t padToBytes = 0;
    // Announces the whole body, sends only this many bytes of it, then closes the connection.
    std::optional<std::size_t> cutOffAfterBytes = std::nullopt;
    // Repeats the body, chunked, for as long as the client reads (or until the server stops).
    bool endlessBody = false;
    // Sent as the Location header when not empty (a redirect, with a 3xx status).
    std::string location = {};
    // Sent as the Content-Disposition header when not empty ("attachment; filename=...").
    std::string contentDisposition = {};
};

}

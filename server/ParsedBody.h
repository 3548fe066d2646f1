#pragma once

#include "platform/json/Json.h"

#include <httplib.h>

#include <memory>
#include <optional>

namespace vq::server {

// A request body read as JSON once: while a ParsedBody of a request is alive on a worker, every
// look-up of that request's body on the worker (each parameter, the token check, the reply's form)
// shares one parse. A body of tens of megabytes takes seconds to parse.
class ParsedBody {
public:
    using Parsed = std::shared_ptr<const std::optional<platform::ParsedJson>>;

    explicit ParsedBody(const httplib::Request&);
    ~ParsedBody();
    ParsedBody(const ParsedBody&) = delete;
    ParsedBody& operator=(const ParsedBody&) = delete;

    // The body as JSON (none when it is no JSON): the shared parse for the request being handled
    // on this thread, a parse of its own for any other.
    static Parsed of(const httplib::Request&);

private:
    const httplib::Request& m_request;
    Parsed m_parsed;
    ParsedBody* m_outer;
};

}

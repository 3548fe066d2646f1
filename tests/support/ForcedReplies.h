#pragma once

#include "server/ForcedReply.h"

#include <string>
#include <utility>

namespace vqtest {

// A forced answer of the stand-in server with the given status, body and content type.
inline vq::server::ForcedReply reply(int status, std::string body, std::string contentType = "application/json")
{
    vq::server::ForcedReply forced;
    forced.status = status;
    forced.body = std::move(body);
    forced.contentType = std::move(contentType);
    return forced;
}

}

#pragma once

#include "server/Json.h"

#include <httplib.h>

#include <string>

namespace vqtest {

// A request as the client sends its parameters: in the query for GET and DELETE, as a JSON body
// otherwise.
inline httplib::Result requestWithParameters(httplib::Client& client, const std::string& method, const std::string& path,
                                             const vq::server::Json& parameters)
{
    if (method == "GET" || method == "DELETE") {
        httplib::Params query;
        for (const auto& [key, value] : parameters.items())
            query.emplace(key, value.get<std::string>());
        const auto target = httplib::append_query_params(path, query);
        return method == "GET" ? client.Get(target) : client.Delete(target);
    }
    const auto text = parameters.dump();
    return method == "PUT" ? client.Put(path, text, "application/json") : client.Post(path, text, "application/json");
}

}

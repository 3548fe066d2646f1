/*
 * Reads one member of a JSON object as text, so that 7 and "7" both come out as "7", while 7.5,
 * true and null come out empty.
 */
#include "server/MomentText.h"

namespace vq::server {

std::string momentText(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number_integer())
        return std::to_string(found->get<long long>());
    return {};
}

}

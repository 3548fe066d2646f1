/*
 * Finds parameters of the wrong type and writes the refusal for them. The two checks only report,
 * so a route has to run them before it changes anything and call refuse itself. Parameters that
 * are no object pass both checks.
 */
#include "server/ParameterTypes.h"

#include "server/Envelope.h"

namespace vq::server {

// Keys are tried in the caller's order, which decides the name reported when several are wrong. A
// member present as null counts as non-text.
std::string ParameterTypes::firstNonText(const Json& parameters, std::initializer_list<const char*> keys)
{
    if (!parameters.is_object())
        return {};
    for (const char* key : keys) {
        const auto found = parameters.find(key);
        if (found != parameters.end() && !found->is_string())
            return key;
    }
    return {};
}

bool ParameterTypes::isPhotoList(const Json& parameters, const char* key)
{
    if (!parameters.is_object() || !parameters.contains(key))
        return true;
    const auto& photos = parameters.at(key);
    if (!photos.is_array())
        return false;
    // An empty list passes, and so does a photo without a path; a single bad entry fails the whole
    // list.
    for (const auto& photo : photos) {
        if (!photo.is_object() || (photo.contains("path") && !photo.at("path").is_string()))
            return false;
    }
    return true;
}

void ParameterTypes::refuse(const ServerCipher& cipher, const httplib::Request& request, httplib::Response& response,
    const std::string& name)
{
    cipher.write(request, response, Envelope::failure(kErrorCode, kErrorPrefix + name));
    // Set after the write, so that 400 stands whatever status the write may leave.
    response.status = 400;
}

}

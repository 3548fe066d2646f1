/*
 * Builds reply objects with success() or failure(), lets withDesExpired() or enciphered() rework
 * them, and sends them with write() as the last step.
 */
#include "server/Envelope.h"

namespace vq::server {

Json Envelope::success(Json data)
{
    Json envelope{{"return_code", kSuccessCode}, {"error_code", ""}, {"error_msg", ""}, {"des_expired", kKeyValid}};
    if (!data.is_null())
        envelope["data"] = std::move(data);
    return envelope;
}

Json Envelope::failure(const std::string& errorCode, const std::string& errorMsg, const std::string& returnCode)
{
    return Json{{"return_code", returnCode}, {"error_code", errorCode}, {"error_msg", errorMsg}, {"des_expired", kKeyValid}};
}

Json Envelope::withDesExpired(Json envelope, const std::string& value)
{
    envelope["des_expired"] = value;
    return envelope;
}

Json Envelope::enciphered(const Json& envelope, const ServerCipher& cipher)
{
    // The `replace` handler puts U+FFFD in place of invalid UTF-8, where the default would throw.
    return Json{{"encrypt", cipher.encipher(envelope.dump(-1, ' ', false, Json::error_handler_t::replace))}};
}

void Envelope::write(httplib::Response& response, const Json& envelope)
{
    // Failures go out with 200 as well; clients read the outcome from return_code.
    response.status = 200;
    response.set_content(envelope.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonContentType);
}

}

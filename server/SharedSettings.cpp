/*
 * Looks up a text in the environment first and then in the client's property list, which is opened
 * and parsed anew by each look-up that gets that far.
 */
#include "server/SharedSettings.h"

#include "platform/foundation/Value.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vq::server {

namespace {

std::string resourcesDirectory()
{
    if (const char* directory = std::getenv("VQ_RESOURCES_DIR"); directory && *directory)
        return directory;
    return std::string(VQ_SOURCE_DIR) + "/resources";
}

}

std::optional<std::string> SharedSettings::requestCipherKey()
{
    return text("request_cipher_key", "VQ_REQUEST_CIPHER_KEY");
}

std::optional<std::string> SharedSettings::imageUploadToken()
{
    return text("image_upload_token", "VQ_IMAGE_UPLOAD_TOKEN");
}

std::optional<std::string> SharedSettings::text(const std::string& key, const char* environmentName)
{
    // A variable set to nothing counts as unset, and the look-up goes on to the file.
    if (const char* overridden = std::getenv(environmentName); overridden && *overridden)
        return std::string(overridden);
    std::ifstream file(resourcesDirectory() + "/ClientSettings.plist", std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto settings = platform::Value::fromPropertyList(content);
    // Content that does not parse, a top level other than a dictionary and a value that is not
    // text all end like a file that cannot be opened: absent.
    if (!settings || !settings->isDictionary() || !(*settings)[key].isText())
        return std::nullopt;
    return (*settings)[key].asText();
}

}

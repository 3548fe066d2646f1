#include "core/store/StorePaths.h"

#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace vq {

std::string storeDocumentsDirectory()
{
    return platform::Sandbox::documents().string();
}

std::optional<std::string> storeSignedInUserId()
{
    auto id = userDefaultForKey(kUserDefaultCurrentUserId);
    if (!id || !id->isText())
        return std::nullopt;
    return id->asText();
}

void storeLog(const std::string& line)
{
    platform::Log::write(line);
}

}

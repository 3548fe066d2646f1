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
    // The server may send the id as a number; kept as one, it still names the user's file.
    auto id = userDefaultForKey(kUserDefaultCurrentUserId);
    if (!id || !(id->isText() || id->isNumber()))
        return std::nullopt;
    return id->asText();
}

void storeLog(const std::string& line)
{
    platform::Log::write(line);
}

}

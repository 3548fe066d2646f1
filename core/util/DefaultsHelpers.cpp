/*
 * Reads and writes the user defaults for the rest of the client; the network flag and the clearing
 * of keys both pass through the two accessors here.
 */
#include "core/util/Helpers.h"

#include "core/Keys.h"
#include "platform/foundation/UserDefaults.h"

namespace vq {

bool networkIsReachable()
{
    auto state = userDefaultForKey(kUserDefaultNetworkState);
    // A stored 0 and a missing entry both answer false.
    return state && state->asInt() != 0;
}

void saveUserDefault(const platform::Value& value, const std::string& key)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(value, key);
    defaults.synchronize();
}

std::optional<platform::Value> userDefaultForKey(const std::string& key)
{
    return platform::UserDefaults::standardUserDefaults().objectForKey(key);
}

void clearUserDefaults(const platform::Value::Array& keys)
{
    for (const auto& key : keys) {
        if (key.isText())
            saveUserDefault(platform::Value(""), key.asText());
    }
}

}

/*
 * Asks the store's lookup for an app's published version and reports whether it is newer than the
 * running one. The answer arrives in the request's handler, which makes a single completion call.
 * A failed request, an empty result list and an entry without a version all come out as (false,
 * running version), so a caller cannot tell them from being up to date.
 */
#include "core/net/APPManager.h"

#include "core/net/HXAppInfo.h"
#include "core/net/VersionHosts.h"
#include "core/util/Helpers.h"
#include "platform/json/JsonMapper.h"
#include "platform/net/URLSessionManager.h"

namespace vq {

std::shared_ptr<APPManager> APPManager::factoryAPPManager()
{
    return std::make_shared<APPManager>();
}

void APPManager::verifyRequireUpdateToNewVersionWithAppId(const std::optional<std::string>& appId,
                                                          std::function<void(bool, const std::string&)> completion)
{
    const auto hosts = VersionHosts::current();
    platform::HttpRequest request;
    request.url = hosts.storeHost + "/lookup?id=" + appId.value_or(hosts.storeAppId);
    platform::URLSessionManager().dataTask(request,
        [completion](const platform::HttpResponse&, const platform::Json& reply, const std::optional<platform::HttpError>& error) {
            const std::string local = appShortVersion().value_or("");
            if (!completion)
                return;
            // The order of the tests matters: each one guards the access after it, and the last, a
            // non-empty list, is what permits back() below. A resultCount that does not convert to
            // an integer counts as 0, hence as not found.
            const bool found = !error && reply.is_object() && reply.contains("resultCount")
                && platform::json::detail::integerFrom<long long>(reply["resultCount"]).value_or(0) != 0
                && reply.contains("results") && reply["results"].is_array() && !reply["results"].empty();
            if (!found) {
                completion(false, local);
                return;
            }
            const auto info = platform::json::mapObject<HXAppInfo>(reply["results"].back());
            // The presence test comes first, so the dereference in the next line always has a
            // value.
            if (info.version && !isVersionNotLower(local, info.version))
                completion(true, *info.version);
            else
                completion(false, local);
        });
}

}

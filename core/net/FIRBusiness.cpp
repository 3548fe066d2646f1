/*
 * Looks up the newest beta build and the link to install it, in two chained requests. The
 * latest-build reply gives a model and a download token; posting the token gives an address, which
 * installLink turns into the link. updateVersionSuccess runs the chain and folds both outcomes
 * into one callback, while checkVersion and getDownloadURL keep success and failure apart. Replies
 * arrive as raw text and are parsed here; one that lacks what the next step needs ends in the busy
 * text.
 */
#include "core/net/FIRBusiness.h"

#include "core/Keys.h"
#include "core/net/NetWorkManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestPaths.h"
#include "core/net/VersionHosts.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/json/JsonMapper.h"
#include "platform/net/QueryString.h"

namespace vq {

namespace {

constexpr const char* kTokenMarker = "download_token=";
constexpr const char* kManifestPrefix = "itms-services://?action=download-manifest&url=";

std::shared_ptr<NetWorkManager> transport()
{
    return PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager();
}

// Reachability is asked when the failure arrives, so the text fits the state at that moment and
// not the state when the request was sent.
std::string networkFailureText()
{
    return networkIsReachable() ? kBusyText : kOfflineText;
}

// The latest-build reply with its change log text opened up.
std::optional<FIRVervionModel> latestBuild(const std::string& body)
{
    auto reply = platform::json::parse(body);
    if (!reply || !reply->is_object())
        return std::nullopt;
    // The change log comes as a string that itself holds JSON, such as
    // {"content":"x","force_update":"true"}. It is replaced by the parsed value so that mapObject
    // can fill the nested FIRChangeLogModel; text that does not parse stays a string.
    auto changelog = reply->find("changelog");
    if (changelog != reply->end() && changelog->is_string() && !changelog->get<std::string>().empty()) {
        if (auto opened = platform::json::parse(changelog->get<std::string>()))
            *changelog = std::move(*opened);
    }
    return platform::json::mapObject<FIRVervionModel>(*reply);
}

// An address ending in "install?download_token=abc" gives "abc". The token runs to the end of the
// address, so this relies on the marker being the last parameter: a following "&x=1" would become
// part of it. A missing address, marker or value gives an absent result.
std::optional<std::string> installToken(const std::optional<std::string>& installUrl)
{
    if (!installUrl)
        return std::nullopt;
    const auto marker = installUrl->find(kTokenMarker);
    if (marker == std::string::npos)
        return std::nullopt;
    const std::string token = installUrl->substr(marker + std::string(kTokenMarker).size());
    return token.empty() ? std::nullopt : std::optional<std::string>(token);
}

}

void FIRBusiness::updateVersionSuccess(std::function<void(const std::optional<std::string>&, const FIRVervionModel&)> callback)
{
    checkVersion(
        [callback](const std::string& url, const FIRVervionModel& latest) {
            // The check hands over a const reference, so the outcome is set on a copy.
            FIRVervionModel model = latest;
            // True means the running build is up to date: running 12 against a reported 12 gives
            // true, against 13 false.
            model.lastestVersion = compareVersion(model.build);
            if (callback)
                callback(installLink(url), model);
        },
        [callback](const std::string& text) {
            FIRVervionModel model;
            model.errInfo = text;
            if (callback)
                callback(std::nullopt, model);
        });
}

void FIRBusiness::checkVersion(std::function<void(const std::string&, const FIRVervionModel&)> success, TextFailure failure)
{
    const auto hosts = VersionHosts::current();
    // This request names the app by its bundle identifier, whereas getDownloadURL uses the
    // service's own app ID, so both settings must belong to the same app.
    const std::string address = hosts.betaApiHost + "/apps/latest/" + platform::Bundle::mainBundle().bundleIdentifier()
        + "?apiToken=" + RequestEnvironment::firApiToken().value_or("") + "&type=ios";
    transport()->requestWithHttpMethod(kGet, address, platform::Json::object(),
        [success, failure](const std::string& reply) {
            const auto model = latestBuild(reply);
            const auto token = model ? installToken(model->installUrl) : std::nullopt;
            // Also covers a reply that did not parse: a token exists only when the model does,
            // which is why the inner callback may dereference model.
            if (!token) {
                if (failure)
                    failure(kBusyText);
                return;
            }
            getDownloadURL(*token,
                [success, model](const std::string& url) {
                    if (success)
                        success(url, *model);
                },
                [failure](const std::string&) {
                    // The second request's own text is dropped, so a connection lost between the
                    // two steps is reported as busy, not as offline.
                    if (failure)
                        failure(kBusyText);
                });
        },
        [failure](const platform::HttpError&) {
            if (failure)
                failure(networkFailureText());
        });
}

void FIRBusiness::getDownloadURL(const std::string& token, std::function<void(const std::string&)> success, TextFailure failure)
{
    const std::string address = VersionHosts::current().betaDownloadHost + "/apps/" + RequestEnvironment::firAppID().value_or("") + "/install";
    transport()->requestWithHttpMethod(kPost, address, platform::Json{{"download_token", token}},
        [success, failure](const std::string& bytes) {
            const auto reply = platform::json::parse(bytes);
            // The type and key tests come before the lookups because the parsed reply is const,
            // and a const lookup cannot add a missing key.
            const bool hasUrl = reply && reply->is_object() && reply->contains("url") && (*reply)["url"].is_string()
                && !(*reply)["url"].get<std::string>().empty();
            if (!hasUrl) {
                if (failure)
                    failure(kBusyText);
                return;
            }
            if (success)
                success((*reply)["url"].get<std::string>());
        },
        [failure](const platform::HttpError&) {
            if (failure)
                failure(networkFailureText());
        });
}

bool FIRBusiness::compareVersion(const std::optional<std::string>& build)
{
    return isVersionNotLower(appBuildVersion(), build);
}

std::string FIRBusiness::installLink(const std::string& url)
{
    // The address is encoded as a whole because it travels as the value of the link's url
    // parameter; a bare "&" in it would end that value early. The url argument is only the last
    // part of that address, placed behind the manifest host.
    return kManifestPrefix + platform::percentEncode(VersionHosts::current().betaManifestHost + "/plists/" + url);
}

}

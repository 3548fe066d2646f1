/*
 * Sends one request to the application server and turns its answer into a callback. send refreshes
 * stale common parameters, wraps the set in a cipher envelope when asked and hands it to the
 * network manager; readReply then parses the answer, and finishReply and handleStatus judge its
 * codes. The session token is noted before sending, so that an answer belonging to an earlier
 * sign-in can be dropped. Refreshing has to come before enciphering, since the envelope is made
 * from the finished parameters.
 */
#include "core/net/RequestMethod.h"

#include "core/Keys.h"
#include "core/net/AuthenticationBusiness.h"
#include "core/net/CommonParameters.h"
#include "core/net/EncryptionUtil.h"
#include "core/net/NetWorkManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/net/RequestBaseResult.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestPaths.h"
#include "core/session/ParentInfoCenter.h"
#include "core/session/ReloginNotice.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <any>
#include <memory>

namespace vq {

namespace {

constexpr const char* kDecryptFailedText = "解密失败!";
constexpr const char* kDecryptFailedLine = "解密失败";
// Both codes post the relogin notice with reason 2, while the end code below posts it with reason
// 0.
constexpr const char* kReloginKeepCodes[] = {"10100001", "10100002"};
constexpr const char* kReloginEndCode = "10100003";
// The object posted with "KEY_RELOGIN" (an int): why the session ended.
constexpr int kReloginReasonKicked = 0;
constexpr int kReloginReasonExpired = 2;

// module_name, encrypted and is_graduation are not listed, so a refresh leaves the caller's own
// values for them; send relies on this when it reads "encrypted" afterwards.
constexpr const char* kRefreshedNames[] = {"access_token", "current_user_id", "api_version", "user_id",
    "student_id", "user_display_name", "user_avatar", "class_id", "school_id", "user_name", "user_role",
    "client_role", "request_from", "app", "platform", "build_num", "channel"};
constexpr const char* kEnvelopeCopiedNames[] = {"access_token", "current_user_id", "api_version"};

// "http+:" followed by no white space: the whole text is an address of its own.
bool isValidateUrl(const std::string& text)
{
    if (text.rfind("htt", 0) != 0)
        return false;
    std::size_t i = 3;
    const std::size_t firstP = i;
    while (i < text.size() && text[i] == 'p')
        ++i;
    if (i == firstP || i >= text.size() || text[i] != ':')
        return false;
    for (++i; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            return false;
    }
    return true;
}

// Replies larger than this are read on the global queue, so a big list does not stall the screens.
constexpr std::size_t kLargeReplyBytes = 64 * 1024;

// Whether a parent has signed in since a request went out under `sentUnder`. Its reply would
// then reach the new parent's tables, or end their session on the old one's code.
bool signedInSince(const std::optional<std::string>& sentUnder)
{
    const auto now = ParentInfoCenter::sharedParentInfoCenter().access_token();
    // Only a change from one token to another counts. Sent under "A" with "B" held now, the reply
    // is dropped; sent with no token, as before a login, or with nobody signed in now, it is
    // delivered.
    if (isEmptyText(sentUnder) || isEmptyText(now) || *now == *sentUnder)
        return false;
    platform::Log::write(RequestMethod::kEndedSessionReplyLine);
    return true;
}

}

void RequestMethod::request(const std::string& request, int httpMethod, const Json& paras, Success success, Failure failure)
{
    send(request, httpMethod, paras, std::move(success), nullptr, std::move(failure));
}

void RequestMethod::send(const std::string& request, int httpMethod, const Json& paras, Success success, Mapping mapping,
                         Failure failure)
{
    // The caller's parameters are sent as they are (no copy) unless the session or the cipher
    // makes a new set of them.
    static const Json kNoParameters = Json::object();
    const Json* parameters = paras.is_object() ? &paras : &kNoParameters;
    Json made;
    const auto token = platform::json::memberText(*parameters, "access_token");
    const auto sessionToken = ParentInfoCenter::sharedParentInfoCenter().access_token();
    // Parameters may have been built under an earlier token. Without a token on either side there
    // is nothing to compare, and they go out unchanged.
    if (token && sessionToken && *token != *sessionToken) {
        made = updateInterfaceParas(*parameters);
        parameters = &made;
    }

    const auto encrypted = platform::json::memberText(*parameters, "encrypted");
    if (encrypted && leadingInteger(*encrypted) != 0) {
        // `parameters` may already point at `made` here; the envelope is complete before it is
        // assigned, so the old set is still whole while it is being read.
        made = envelopeParameters(*parameters, httpMethod);
        parameters = &made;
    }

    // The transport drops a method code other than 0 to 3 without calling back.
    PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager()->readingWithHttpMethod(httpMethod,
        address(request), *parameters,
        [success = std::move(success), mapping = std::move(mapping), failure, sessionToken](
            const std::string& reply) -> std::function<void()> {
            // Shared, because std::function needs a copyable closure; the returned step moves the
            // reply out, so it can run only once.
            auto read = std::make_shared<ReadReply>(readReply(reply));
            // The mapping runs before the status codes are checked, so a refused reply is mapped
            // too and its model is then dropped unused.
            Success delivered = mapping && read->reply ? mapping(*read->reply) : success;
            return [read = std::move(read), delivered = std::move(delivered), failure, sessionToken] {
                if (!signedInSince(sessionToken))
                    finishReply(std::move(*read), delivered, failure);
            };
        },
        [failure, sessionToken](const platform::HttpError&) {
            if (!signedInSince(sessionToken))
                handleTransportFailure(failure);
        });
}

RequestMethod::Json RequestMethod::updateInterfaceParas(const Json& paras)
{
    Json result = paras.is_object() ? paras : Json::object();
    const Json fresh = freshCommonParameters();
    for (const char* name : kRefreshedNames) {
        // A name with no fresh value is erased, not kept, or the previous session's student_id,
        // say, would travel with the new token.
        const auto found = fresh.find(name);
        if (found != fresh.end())
            result[name] = *found;
        else
            result.erase(name);
    }
    return result;
}

std::optional<std::string> RequestMethod::jsonWithDict(const std::optional<Json>& dict)
{
    if (!dict)
        return std::nullopt;
    return platform::json::dump(*dict, platform::json::Style::Pretty);
}

std::optional<std::string> RequestMethod::paramsWithDict(const std::optional<Json>& dict)
{
    if (!dict || !dict->is_object())
        return std::nullopt;
    std::string text;
    // Values without a plain text form are written as JSON. Each pair adds a trailing "&", so a=1
    // and b=2 give "a=1&b=2&" before the last character is cut.
    for (const auto& [key, value] : dict->items())
        text += key + "=" + platform::json::text(value).value_or(platform::json::dump(value)) + "&";
    if (!text.empty())
        text.pop_back();
    return text;
}

RequestMethod::Json RequestMethod::filterRequestParams()
{
    return Json{{"key", "cov"}};
}

std::string RequestMethod::address(const std::string& request)
{
    if (isValidateUrl(request))
        return request;
    // Joined with no separator, so the path must bring its own leading slash; with no configured
    // endpoint the bare path is returned.
    return RequestEnvironment::apiEndpoint().value_or("") + request;
}

RequestMethod::Json RequestMethod::envelopeParameters(const Json& paras, int httpMethod)
{
    const bool bodyAsJson = httpMethod == kPost || httpMethod == kPut;
    // POST and PUT encipher pretty-printed JSON, the other methods "k=v" text.
    const auto body = bodyAsJson ? jsonWithDict(paras) : paramsWithDict(paras);
    Json envelope = Json::object();
    envelope["encrypt"] = EncryptionUtil::EncrypWithDES(body.value_or(""));
    // These names are in the enciphered body as well; the copies outside it can be read without
    // deciphering, and empty ones are left out.
    for (const char* name : kEnvelopeCopiedNames) {
        const auto value = platform::json::memberText(paras, name);
        if (!isEmptyText(value))
            envelope[name] = *value;
    }
    return envelope;
}

void RequestMethod::handleReply(std::string body, Success success, Failure failure)
{
    // 65536 bytes are still read on the calling thread, 65537 go to the queue.
    if (body.size() <= kLargeReplyBytes) {
        finishReply(readReply(body), success, failure);
        return;
    }
    platform::dispatch::workThenReply<ReadReply>(platform::dispatch::globalQueue(),
        [body = std::move(body)] { return readReply(body); },
        [success = std::move(success), failure = std::move(failure)](ReadReply read) {
            finishReply(std::move(read), success, failure);
        });
}

RequestMethod::ReadReply RequestMethod::readReply(std::string_view body)
{
    using Outcome = ReadReply::Outcome;
    auto parsed = platform::json::parse(body);
    // The default result is Unreadable with no reply, which reaches the caller as a failure
    // without text.
    if (!parsed || !parsed->is_object())
        return {};
    const auto cipherText = parsed->find("encrypt");
    // An "encrypt" member that is not a string does not mark an envelope: the outer object is then
    // taken as the reply itself.
    if (cipherText == parsed->end() || !cipherText->is_string())
        return {Outcome::Read, std::move(parsed)};
    const auto plain = EncryptionUtil::DecryptWithDES(cipherText->get_ref<const std::string&>());
    if (isEmptyText(plain))
        return {Outcome::DecipherFailed, std::nullopt};
    auto inner = platform::json::parse(*plain);
    if (!inner || !inner->is_object())
        return {};
    return {Outcome::Read, std::move(inner)};
}

void RequestMethod::finishReply(ReadReply read, const Success& success, const Failure& failure)
{
    switch (read.outcome) {
    case ReadReply::Outcome::Unreadable:
        if (failure)
            failure(std::nullopt);
        return;
    case ReadReply::Outcome::DecipherFailed:
        // The new key is fetched with no callbacks, and this request is neither held back nor sent
        // again: its caller gets the failure at once.
        AuthenticationBusiness::getSecretKeyFromServer(nullptr, nullptr);
        platform::Log::write(kDecryptFailedLine);
        if (failure)
            failure(std::string(kDecryptFailedText));
        return;
    case ReadReply::Outcome::Read:
        handleStatus(*read.reply, success, failure);
        return;
    }
}

void RequestMethod::handleStatus(const Reply& reply, const Success& success, const Failure& failure)
{
    const auto status = platform::json::mapObject<RequestBaseResult>(reply);
    // Checked before the return code and apart from it: "1" here with return_code "0" fetches a
    // new key and still delivers the success.
    if (!isEmptyText(status.des_expired) && *status.des_expired != "0")
        AuthenticationBusiness::getSecretKeyFromServer(nullptr, nullptr);

    // A missing return_code does not equal "0", so such a reply ends as a failure.
    if (status.return_code == "0") {
        if (success)
            success(reply);
        return;
    }
    const std::string errorCode = status.error_code.value_or("");
    // The caller gets the error code here, not error_msg, and hears of the failure before the
    // relogin notice is posted.
    auto endSession = [&](int reason) {
        if (failure)
            failure(errorCode);
        postRelogin(reason);
    };
    if (errorCode == kReloginEndCode) {
        endSession(kReloginReasonKicked);
        return;
    }
    for (const char* code : kReloginKeepCodes) {
        if (errorCode == code) {
            endSession(kReloginReasonExpired);
            return;
        }
    }
    if (failure)
        failure(status.error_msg);
}

void RequestMethod::handleTransportFailure(const Failure& failure)
{
    if (failure)
        failure(std::string(networkIsReachable() ? kBusyText : kOfflineText));
}

}

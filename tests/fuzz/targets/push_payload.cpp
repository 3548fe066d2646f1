// The push intake from the poll answer's bytes: any bytes as the push channel's answer, served on
// loopback and taken as a running client takes them, by the push service's transport, the push
// client and the application delegate (both of its roads), through to the message store; each
// payload of a well-formed answer also as the push controller reads one.
#include "core/net/RequestEnvironment.h"
#include "core/push/PushControllerManager.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/json/Json.h"
#include "shell/AppDelegate.h"
#include "shell/OutsideServices.h"
#include "tests/fuzz/FuzzSandbox.h"
#include "tests/fuzz/LoopbackReplies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Intake {
    std::shared_ptr<platform::LongPollPushTransport> transport;
    std::shared_ptr<vq::AppDelegate> delegate;
};

// A signed-in parent with one child, the push service configured. Kept for the whole run and
// never destroyed: its clean-up at exit would race the notification centre's.
Intake& intake()
{
    static Intake* const made = [] {
        vqfuzz::useScratchSandbox();
        auto* parts = new Intake;
        parts->transport = platform::LongPollPushTransport::create(vqfuzz::LoopbackReplies::shared().address(),
            [] { return std::string("token-1"); }, 0);
        vq::OutsideServices::shared().setPushTransport(parts->transport);
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(platform::Json{{"access_token", "token-1"}, {"current_user_id", "10001"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        session.updateUserInfo(platform::Json{{"parent_id", "10001"},
            {"students", platform::Json::array({platform::Json{{"user_id", "20001"}, {"status", "1"}}})}});
        vq::RequestEnvironment::updateConfig(
            platform::Json{{"thirdparty_configs", {{"GeTui", {{"appID", "a"}, {"appKey", "k"}, {"appSecret", "s"}}}}}});
        parts->delegate = vq::AppDelegate::make();
        parts->delegate->registerRemoteNotification();
        return parts;
    }();
    return *made;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& parts = intake();
    const std::string answer(reinterpret_cast<const char*>(data), size);
    vqfuzz::LoopbackReplies::shared().setReplies({answer});
    const auto before = parts.transport->pollsStarted();
    // Binds the child's alias: the transport polls at once.
    parts.delegate->configGeTui();
    // Taken whole when the next poll starts, or refused when polling stopped to retry later.
    const bool taken = platform::RunLoop::main().runUntil(
        [&] { return parts.transport->pollsStarted() > before + 1 || !parts.transport->isPolling(); }, 3600);
    parts.transport->close();
    platform::RunLoop::main().pump();
    if (!taken)
        std::abort();
    if (const auto parsed = platform::json::parse(answer); parsed && parsed->is_object() && parsed->contains("payloads")
        && parsed->at("payloads").is_array())
        for (const auto& payload : parsed->at("payloads"))
            if (payload.is_string())
                if (const auto message = platform::json::parse(payload.get<std::string>()))
                    vq::PushControllerManager::doActionForTarget(*message);
    return 0;
}

// The push intake: any bytes as the push client's payload, and the same bytes as the payload of
// a system notification, taken in by the application delegate as a running client would.
#include "core/push/PushControllerManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/json/Json.h"
#include "shell/AppDelegate.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vqfuzz::useScratchSandbox();
    // Kept for the whole run and never destroyed: its clean-up at exit would race the
    // notification centre's.
    static const auto& delegate = *new std::shared_ptr<vq::AppDelegate>(vq::AppDelegate::make());
    const std::string payload(reinterpret_cast<const char*>(data), size);
    delegate->geTuiSdkDidReceivePayloadData(payload, "task", "message", false, "app");
    if (const auto parsed = platform::json::parse(payload)) {
        platform::Json userInfo = platform::Json::object();
        userInfo["payload"] = *parsed;
        delegate->receiveRemoteNotification(userInfo, false);
        vq::PushControllerManager::doActionForTarget(*parsed);
    }
    platform::RunLoop::main().pump();
    return 0;
}

// The reply road: any bytes as a reply body, and the same bytes enciphered under the stored key as
// the "encrypt" member of an envelope, so the decipher step and the inner reply are reached too.
// An input of odd length pads the body past the size parsed on the global queue (trailing white space,
// which a JSON text may carry), so the road of big replies is taken as often as the other.
#include "core/Keys.h"
#include "core/net/EncryptionUtil.h"
#include "core/net/RequestMethod.h"
#include "core/util/Helpers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/json/Json.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Past the size above which replies are parsed off the main thread.
constexpr std::size_t kBigReplyBytes = 64 * 1024 + 1;

// Exactly one callback per reply, on the main loop.
void takeReply(const std::string& body)
{
    int calls = 0;
    vq::RequestMethod::handleReply(body, [&](const auto&) { ++calls; }, [&](const auto&) { ++calls; });
    platform::RunLoop::main().runUntil([&] { return calls > 0; }, 3600);
    platform::RunLoop::main().pump();
    if (calls != 1)
        std::abort();
}

std::string padded(std::string text, bool big)
{
    if (big && text.size() < kBigReplyBytes)
        text.append(kBigReplyBytes - text.size(), ' ');
    return text;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool keyStored = [] {
        vqfuzz::useScratchSandbox();
        vq::saveUserDefault(platform::Value(std::string("12345678")), vq::kUserDefaultSecretKey);
        return true;
    }();
    (void)keyStored;
    const bool big = size % 2 == 1;
    const std::string body(reinterpret_cast<const char*>(data), size);
    takeReply(padded(body, big));
    platform::Json envelope = platform::Json::object();
    envelope["encrypt"] = vq::EncryptionUtil::EncrypWithDES(padded(body, big));
    takeReply(platform::json::dump(envelope));
    // Cipher text that is not ours: the bytes themselves as the Base64 text.
    envelope["encrypt"] = body;
    takeReply(padded(platform::json::dump(envelope), big));
    return 0;
}

// The reply road: any bytes as a reply body, and the same bytes enciphered under the stored key as
// the "encrypt" member of an envelope, so the decipher step and the inner reply are reached too.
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

// Exactly one callback per reply.
void takeReply(const std::string& body)
{
    int calls = 0;
    vq::RequestMethod::handleReply(body, [&](const auto&) { ++calls; }, [&](const auto&) { ++calls; });
    if (calls != 1)
        std::abort();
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
    const std::string body(reinterpret_cast<const char*>(data), size);
    takeReply(body);
    platform::Json envelope = platform::Json::object();
    envelope["encrypt"] = vq::EncryptionUtil::EncrypWithDES(body);
    takeReply(platform::json::dump(envelope));
    // Cipher text that is not ours: the bytes themselves as the Base64 text.
    envelope["encrypt"] = body;
    takeReply(platform::json::dump(envelope));
    platform::RunLoop::main().pump();
    return 0;
}

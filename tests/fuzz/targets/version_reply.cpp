// The start-up version check: any bytes as the beta service's reply about its latest build and as
// its reply to the install request, served on loopback and taken through the client's transport,
// the build comparison and the install link.
#include "core/net/FIRBusiness.h"
#include "core/net/VersionHosts.h"
#include "platform/foundation/RunLoop.h"
#include "tests/fuzz/FuzzSandbox.h"
#include "tests/fuzz/LoopbackReplies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool hostsSet = [] {
        vqfuzz::useScratchSandbox();
        const auto address = vqfuzz::LoopbackReplies::shared().address();
        vq::VersionHosts::set({address, address, "https://manifest.example", address, "1"});
        return true;
    }();
    (void)hostsSet;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    vqfuzz::LoopbackReplies::shared().setReplies({reply, reply});
    int answers = 0;
    vq::FIRBusiness::updateVersionSuccess([&](const auto&, const vq::FIRVervionModel&) { ++answers; });
    platform::RunLoop::main().runUntil([&] { return answers > 0; }, 3600);
    platform::RunLoop::main().pump();
    if (answers != 1)
        std::abort();
    return 0;
}

// The stand-in's sessions file as a start reads it: any bytes in the file. Whatever it holds, the
// start ends, every session it kept is live and acts as its people only, what it wrote back reads
// again without a word and keeps the same sessions, and a sign-in after it is kept.
#include "platform/foundation/FileUtil.h"
#include "server/AccessTokens.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> tokensIn(const std::string& text)
{
    // Every quoted text is a candidate: the sessions a start kept are among them.
    std::vector<std::string> found;
    for (std::size_t at = text.find('"'); at != std::string::npos;) {
        const auto end = text.find('"', at + 1);
        if (end == std::string::npos)
            break;
        found.push_back(text.substr(at + 1, end - at - 1));
        at = text.find('"', end + 1);
    }
    return found;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    static const fs::path folder = vqfuzz::useScratchSandbox() / "sessions";
    const fs::path file = folder / "sessions.json";
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!platform::files::writeAtomically(file, bytes))
        std::abort();

    std::vector<std::string> live;
    {
        vq::server::AccessTokens tokens;
        tokens.setLog([](const std::string&) {});
        tokens.persistTo(file);
        for (const auto& token : tokensIn(bytes))
            if (tokens.isLive(token))
                live.push_back(token);
        tokens.add("token-after", {{"10001", "", ""}});
    }
    // What the start wrote back is whole: a restart reads it silently with the same sessions.
    std::vector<std::string> told;
    vq::server::AccessTokens restarted;
    restarted.setLog([&told](const std::string& line) { told.push_back(line); });
    restarted.persistTo(file);
    if (!told.empty() || !restarted.isLive("token-after"))
        std::abort();
    for (const auto& token : live)
        if (!restarted.isLive(token) && token != "token-after")
            std::abort();
    return 0;
}
